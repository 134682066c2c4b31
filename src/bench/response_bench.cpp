// The measurement bench's procedure, refusals and readings.
#include "bench/response_bench.h"

#include <stdexcept>

namespace ortex {

namespace {

// The array's size is fixed, so an extra row would not compile; a missing one would be
// zero-filled, and TakeReading would then compare with a null Frequency.
const std::array<TResponseEntry, ResponseEntryCount> Responses = {{
#include "bench/response_table.inc"
}};

const std::array<const char*, 4> ChannelItemTexts = {"1 ", "2", "3", "4"};
// ChooseLevel and ChooseFrequency compare text, so the "-13 дБ" item has to match RightLevel byte
// for byte, blank included.
const std::array<const char*, 5> LevelItemTexts = {"-5 дБ", "-10 дБ", "-13 дБ", "-17 дБ",
                                                   "-20 дБ"};
// Options are numbered from 1 by position, so RightLevelOption, 4, means the last text; reordering
// the list would change which option is accepted.
const std::array<const char*, LevelOptionCount> LevelOptionTexts = {
    "+4,3 дБ на прием и -13 дБ на передачу", "0 дБ на прием и 0 дБ на передачу",
    "0 дБ на прием и -6 дБ на передачу", "-13 дБ на прием и +4,3 дБ на передачу"};

// The instruction line of each step of the procedure, in order.
const char* const InstructionTexts[6] = {
    "1. Установите шлейф",
    "2. Выберете канал",
    "3. Выберете уровень передачи",
    "4. Выберете уровень сигнала \"-13 дБ\"",
    "5. Выберете частоту",
    "6. Запишиье результат и переходите к другому разделу",
};

// The only signal level the procedure accepts.
const char* const RightLevel = "-13 дБ";

const char* const ChannelPrompt = "Каналы";
// As the list's starting text it differs from RightLevel, which keeps the frequency step closed
// until a level is picked or typed.
const char* const LevelPrompt = "Уровень";
const char* const FrequencyPrompt = "Частота";
// What the frequency list shows after a refused pick; it differs from the prompt by one letter.
const char* const FrequencyRefused = "Частоты";
const char* const GeneratorIdle = "0 Гц";
const char* const ReadingUnit = " Дб";

const char* const NoLoopText = "Выберете шлейф";
const char* const WrongOptionText = "Уровень выбран не верно";
const char* const NoChannelText = "Сначалы выберете канал";
const char* const WrongLevelText = "Не правилно выбран уровень";
const char* const NoLevelText = "Выберете сначала уровень передачи";

// Zero-based indexes into DoneMarks, one less than the number DoneMark takes: mkLevel is 2 here
// and mark 3 there.
enum TMark { mkLoop = 0, mkChannel, mkLevel, mkFrequency };

}  // namespace

const std::array<TResponseEntry, ResponseEntryCount>& TResponseBench::ResponseTable() {
    return Responses;
}
const std::array<const char*, 4>& TResponseBench::ChannelItems() { return ChannelItemTexts; }
const std::array<const char*, 5>& TResponseBench::LevelItems() { return LevelItemTexts; }
const std::array<const char*, LevelOptionCount>& TResponseBench::LevelOptions() {
    return LevelOptionTexts;
}
const char* TResponseBench::RemoteLoopText() { return "Удаленный Ioopback"; }
const char* TResponseBench::LocalLoopText() { return "Локальный loopback"; }

// Only the texts that do not start empty are set; the flags, the picture and the meter start from
// the initialisers in TBenchState.
TResponseBench::TResponseBench(TRandomSource& random, const TFormatSettings& format)
    : FRandom(random), FFormat(format) {
    FState.Instruction = InstructionTexts[0];
    FState.ChannelText = ChannelPrompt;
    FState.LevelText = LevelPrompt;
    FState.FrequencyText = FrequencyPrompt;
    FState.GeneratorDisplay = GeneratorIdle;
}

bool TResponseBench::DoneMark(int mark) const {
    if (mark < 1 || mark > DoneMarkCount) {
        throw std::out_of_range("no bench mark " + std::to_string(mark));
    }
    return FState.DoneMarks[mark - 1];
}

void TResponseBench::ShowInfo(const char* text) {
    if (FRequests) FRequests->ShowInfo(text);
}

// Clearing LevelConfigured and LevelText closes the level and frequency steps again. LoopChosen is
// kept, so a local loopback from the last visit still opens the channel step.
void TResponseBench::PrepareForOpening() {
    FState.FrequencyText = FrequencyPrompt;
    FState.ChannelText = ChannelPrompt;
    FState.LevelText = LevelPrompt;
    FState.LevelConfigured = false;
    FState.MeterDisplay.clear();
}

void TResponseBench::AfterClosing() { FState.DoneMarks[mkLoop] = false; }

// The flag is cleared before the dialog opens, so "Готово" is withheld and ChooseChannel refuses
// until the local loopback is chosen.
void TResponseBench::StartLoopSetting() {
    FState.LoopChosen = false;
    if (FRequests) FRequests->OpenLoopDialog();
}

// Going from local to remote also takes back the condition of the channel step; only the local
// choice sets it.
void TResponseBench::ChooseRemoteLoop() {
    FState.LoopPicture = lpRemote;
    FState.LoopChosen = false;
}

void TResponseBench::ChooseLocalLoop() {
    FState.LoopPicture = lpLocal;
    FState.LoopChosen = true;
}

// The dialog closes before the instruction and mark 1 change, so CloseLoopDialog still sees the
// old values of both.
void TResponseBench::ConfirmLoop() {
    if (FRequests) FRequests->CloseLoopDialog();
    FState.Instruction = InstructionTexts[1];
    FState.DoneMarks[mkLoop] = true;
}

// Only the loopback is tested; the text itself is not compared with the channel items. Mark 2 is
// not set here but in ChooseLevelOption, once the right option is taken.
void TResponseBench::ChooseChannel(const std::string& text) {
    FState.ChannelText = text;
    if (!FState.LoopChosen) {
        ShowInfo(NoLoopText);
        return;
    }
    // Set before the request, so the window can already show step 3 when the level dialog opens.
    FState.Instruction = InstructionTexts[2];
    if (FRequests) FRequests->OpenLevelDialog();
}

void TResponseBench::ChangeChannelText(const std::string& text) { FState.ChannelText = text; }
void TResponseBench::ChangeLevelText(const std::string& text) { FState.LevelText = text; }
void TResponseBench::ChangeFrequencyText(const std::string& text) { FState.FrequencyText = text; }

void TResponseBench::ChooseLevelOption(int option) {
    if (option < 1 || option > LevelOptionCount) {
        throw std::out_of_range("no level option " + std::to_string(option));
    }
    // A wrong option changes no state and requests no closing, so the student can pick again in
    // the same dialog.
    if (option != RightLevelOption) {
        ShowInfo(WrongOptionText);
        return;
    }
    if (FRequests) FRequests->CloseLevelDialog();
    FState.LevelConfigured = true;
    FState.Instruction = InstructionTexts[3];
    // The channel step counts as done only here, since its second half is the level dialog that
    // ChooseChannel opened.
    FState.DoneMarks[mkChannel] = true;
}

void TResponseBench::ChooseLevel(const std::string& text) {
    FState.LevelText = text;
    // This test comes first, so even "-13 дБ" is answered with the channel message while the
    // wiring is not configured.
    if (!FState.LevelConfigured) {
        ShowInfo(NoChannelText);
    } else if (text != RightLevel) {
        ShowInfo(WrongLevelText);
    } else {
        FState.Instruction = InstructionTexts[4];
        FState.DoneMarks[mkLevel] = true;
    }
}

void TResponseBench::ChooseFrequency(const std::string& text) {
    FState.FrequencyText = text;
    // Only the level list's text opens this step: a "-13 дБ" standing in the list counts even when
    // the level step refused it.
    if (FState.LevelText != RightLevel) {
        // Unlike the other two lists, a refused pick is replaced here. The generator returns to "0
        // Гц", while the meter, the finish flag and mark 4 keep what an earlier pick gave them.
        FState.FrequencyText = FrequencyRefused;
        FState.GeneratorDisplay = GeneratorIdle;
        ShowInfo(NoLevelText);
        return;
    }
    // An empty result keeps the previous reading and instruction.
    if (auto reading = TakeReading(text)) {
        FState.MeterDisplay = std::move(*reading);
        FState.Instruction = InstructionTexts[5];
    }
    FState.FinishShown = true;
    FState.DoneMarks[mkFrequency] = true;
    FState.GeneratorDisplay = text;
}

std::optional<std::string> TResponseBench::TakeReading(const std::string& frequency) {
    for (const TResponseEntry& entry : Responses) {
        if (frequency != entry.Frequency) continue;
        // The draw comes after the match, with the matched row's own count as its bound.
        const int k = FRandom.Random(entry.SpreadCount);
        // The sum's rounding error lies far below the fifteenth significant digit, so the text
        // is the exact value in tenths of a dB.
        const double value = k / 10.0 + entry.BaseLevel - entry.SpreadOffset;
        // The separator comes from FFormat, and ReadingUnit brings its own blank. For instance,
        // base -13, offset 0.5 and k = 3 give 0.3 - 13 - 0.5 = -13.2, shown as "-13,2 Дб" under a
        // comma separator.
        return FloatToStr(value, FFormat) + ReadingUnit;
    }
    return std::nullopt;
}

}  // namespace ortex
