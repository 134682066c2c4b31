// The course state: the stage table, the unlock chain's operations and the registration texts.
#include "shell/course_state.h"

#include <stdexcept>
#include <utility>

#include "platform/paths.h"
#include "platform/text_encoding.h"

namespace ortex {

namespace {

const TStageInfo Stages[CourseStageCount] = {
    {"Введение", "EffectButton1", "\\Рисунки\\Button\\vv3.bmp"},
    {"Теория", "EffectButton2", "\\Рисунки\\Button\\z2.3.bmp"},
    {"Измерение АЧХ", "EffectButton3", "\\Рисунки\\Button\\z3.3.bmp"},
    {"Задача", "EffectButton4", "\\Рисунки\\Button\\z4.3.bmp"},
    {"Защита", "EffectButton5", "\\Рисунки\\Button\\Z5.3.bmp"},
};

// A stage value from outside the enumeration is a programming error; it must not index past
// the tables.
int StageIndex(TCourseStage stage) {
    const int index = static_cast<int>(stage);
    if (index < 0 || index >= CourseStageCount) {
        throw std::out_of_range("unknown course stage " + std::to_string(index));
    }
    return index;
}

}  // namespace

const TStageInfo& StageInfo(TCourseStage stage) { return Stages[StageIndex(stage)]; }

std::string FitRegistrationText(std::string cp1251) {
    for (char& c : cp1251) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) c = ' ';
    }
    if (cp1251.size() > RegistrationCapacity) cp1251.resize(RegistrationCapacity);
    return cp1251;
}

TCourseState::TCourseState(std::function<std::string()> workDir) : FWorkDir(std::move(workDir)) {
    if (!FWorkDir) FWorkDir = [] { return WorkDir(); };
}

void TCourseState::Unlock(TCourseStage stage) {
    const int index = StageIndex(stage);
    Unlocked[index] = true;
    // Showing an already shown button is harmless and keeps the button in step with the flag.
    if (FMenu != nullptr) FMenu->ShowStageButton(stage);
}

void TCourseState::MarkDone(TCourseStage stage) {
    const int index = StageIndex(stage);
    if (FMenu == nullptr) {
        throw std::logic_error("the course state has no menu to mark a stage in");
    }
    // The picture is read from the file at every call; Done follows only a successful load.
    FMenu->LoadDonePicture(stage, ContentPath(FWorkDir(), Stages[index].DonePicture));
    Done[index] = true;
}

void TCourseState::SetRegistration(const std::string& surname, const std::string& firstName,
                                   const std::string& group) {
    Surname = FitRegistrationText(Utf8ToCp1251(BlankControlCharacters(surname)));
    FirstName = FitRegistrationText(Utf8ToCp1251(BlankControlCharacters(firstName)));
    Group = FitRegistrationText(Utf8ToCp1251(BlankControlCharacters(group)));
}

}  // namespace ortex
