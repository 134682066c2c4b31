// The one record of a lesson's run that all windows share, and the unlock chain's operations.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace ortex {

enum TCourseStage : int { csIntro = 0, csTheory, csBench, csTask, csTest };
inline constexpr int CourseStageCount = 5;

struct TStageInfo {
    const char* Caption;      // menu caption, UTF-8
    const char* ButtonName;   // the main window's menu button
    const char* DonePicture;  // under the working directory, backslash-separated as stored
};
const TStageInfo& StageInfo(TCourseStage stage);

// Capacity of each registration string, in characters (one byte each in code page 1251).
inline constexpr std::size_t RegistrationCapacity = 40;

// Makes a code page 1251 text fit one line of the student log: every control character
// (below 0x20, and 0x7F) becomes a blank, then the text is cut to RegistrationCapacity characters.
std::string FitRegistrationText(std::string cp1251);

// What the course state needs of the main window's menu buttons; the main window implements it.
class TMenuButtons {
public:
    virtual void ShowStageButton(TCourseStage stage) = 0;
    // Loads the picture file into the stage button's EnterImage; throws (and keeps the
    // previous picture) when the file is missing or not a readable Windows bitmap.
    virtual void LoadDonePicture(TCourseStage stage, const std::string& path) = 0;
    virtual ~TMenuButtons() = default;
};

class TCourseState {
public:
    // workDir gives the current directory (without a trailing separator) at each call.
    explicit TCourseState(std::function<std::string()> workDir);

    void SetMenu(TMenuButtons* menu) { FMenu = menu; }

    // Sets the stage's Unlocked flag and shows its menu button; again changes nothing visible.
    void Unlock(TCourseStage stage);
    // Loads the stage's done picture into its menu button; Done is set once it has loaded.
    // A load failure propagates and leaves Done as it was.
    void MarkDone(TCourseStage stage);

    // Stores the three registration texts (UTF-8 in): every control character and line or
    // paragraph separator made a blank, composed and converted to code page 1251, cut to its
    // first 40 characters.
    void SetRegistration(const std::string& surname, const std::string& firstName,
                         const std::string& group);

    // Registration strings in code page 1251, at most 40 characters each.
    std::string Surname;
    std::string FirstName;
    std::string Group;
    std::array<bool, CourseStageCount> Unlocked{};
    std::array<bool, CourseStageCount> Done{};
    // Presses of each section-quiz page's answer button: section 1 page 1, section 1 page 2,
    // section 2 page 1, ... section 3 page 2. Counters wrap from 255 to 0.
    std::array<uint8_t, 6> QuizAttempts{};
    uint8_t TestAttempts = 0;

private:
    std::function<std::string()> FWorkDir;
    TMenuButtons* FMenu = nullptr;
};

}  // namespace ortex
