// The measurement bench's six-step procedure, its refusals and the channel's response readings.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/numbers.h"
#include "platform/random.h"

namespace ortex {

// What the bench needs of its windows; the bench window implements it. When a request is made,
// every field change the operation made before it is already in the state, so the window shows
// the state before it opens a box or a dialog.
class TBenchRequests {
public:
    // The modal information box (caption "Ортекс", the text, OK); returns once it is dismissed.
    virtual void ShowInfo(const std::string& text) = 0;
    // Showing a dialog brings it to the front, also when it is already shown; closing hides it.
    virtual void OpenLoopDialog() = 0;
    virtual void CloseLoopDialog() = 0;
    virtual void OpenLevelDialog() = 0;
    virtual void CloseLevelDialog() = 0;
    virtual ~TBenchRequests() = default;
};

// The picture of the loopback dialog.
enum TLoopPicture : uint8_t { lpNone, lpRemote, lpLocal };

// One test frequency: the list item, the channel's response there in dB, and its spread. A reading
// is BaseLevel + k / 10 - SpreadOffset for k drawn uniformly from 0 to SpreadCount - 1, so the
// readings lie symmetrically around BaseLevel in steps of 0.1 dB.
struct TResponseEntry {
    const char* Frequency;  // UTF-8, "1000 Гц" with a plain blank
    double BaseLevel;
    int SpreadCount;
    double SpreadOffset;
};

inline constexpr int ResponseEntryCount = 16;
inline constexpr int DoneMarkCount = 4;
inline constexpr int LevelOptionCount = 4;
// The level dialog's right option.
inline constexpr int RightLevelOption = 4;

// Everything the bench window shows. Texts are UTF-8.
struct TBenchState {
    std::string Instruction;
    // The four "Готово" marks; index 0 is mark 1 (loop), then channel, level, frequency.
    std::array<bool, DoneMarkCount> DoneMarks{};
    // The loopback dialog offers its confirm button; the condition of the channel step.
    bool LoopChosen = false;
    TLoopPicture LoopPicture = lpNone;
    // The wiring diagram is shown; the condition of the level step.
    bool LevelConfigured = false;
    std::string ChannelText;
    std::string LevelText;  // the frequency step tests this text, nothing else
    std::string FrequencyText;
    std::string GeneratorDisplay;
    std::string MeterDisplay;
    bool FinishShown = false;

    bool operator==(const TBenchState&) const = default;
};

class TResponseBench {
public:
    // The sixteen test frequencies in the order of the frequency list.
    static const std::array<TResponseEntry, ResponseEntryCount>& ResponseTable();
    // The items of the channel and level lists, and the level dialog's options 1 to 4.
    static const std::array<const char*, 4>& ChannelItems();
    static const std::array<const char*, 5>& LevelItems();
    static const std::array<const char*, LevelOptionCount>& LevelOptions();
    // The loopback dialog's two options; the first letter after the blank of the remote one is a
    // Latin capital I, as the dialog has always shown it.
    static const char* RemoteLoopText();
    static const char* LocalLoopText();

    // The bench keeps references to both; they must outlive it. The state starts as at start-up.
    TResponseBench(TRandomSource& random, const TFormatSettings& format);

    // Without requests (or after SetRequests(nullptr)) every request does nothing.
    void SetRequests(TBenchRequests* requests) { FRequests = requests; }

    const TBenchState& State() const { return FState; }
    // Mark 1 to 4; throws std::out_of_range for any other number.
    bool DoneMark(int mark) const;

    // The menu opens the bench: the three lists, the wiring and the meter start afresh; the rest
    // keeps the last visit's values.
    void PrepareForOpening();
    // The bench has closed, whatever closed it: mark 1 is cleared.
    void AfterClosing();

    void StartLoopSetting();
    void ChooseRemoteLoop();
    void ChooseLocalLoop();
    // The loopback dialog's "Готово"; the button is shown only while LoopChosen is set.
    void ConfirmLoop();
    // The lists' operations take the list's text after the pick; a refused pick stays in the list.
    void ChooseChannel(const std::string& text);
    // The student typed into a list's edit field: the list's text is held as the list shows it,
    // and no step runs. The next steps test it like a picked text.
    void ChangeChannelText(const std::string& text);
    void ChangeLevelText(const std::string& text);
    void ChangeFrequencyText(const std::string& text);
    // Option 1 to 4 of the level dialog; throws std::out_of_range for any other number.
    void ChooseLevelOption(int option);
    void ChooseLevel(const std::string& text);
    void ChooseFrequency(const std::string& text);

    // The meter's reading at a frequency item, drawing one value of its spread ("-13,9 Дб" under a
    // comma separator); nothing, and no draw, for a text that is not a frequency item.
    std::optional<std::string> TakeReading(const std::string& frequency);

private:
    void ShowInfo(const char* text);

    TRandomSource& FRandom;
    const TFormatSettings& FFormat;
    TBenchRequests* FRequests = nullptr;
    TBenchState FState;
};

}  // namespace ortex
