// The configuration task: six load variants with their expected module counts, the check of the
// seven counts and the filter of the keys typed into their entries.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/numbers.h"
#include "platform/random.h"

namespace ortex {

inline constexpr int VariantCount = 6;
// Entries 1 to 7: chassis, 4Е1, 4ТЧ, ЦП 91, 4СЛУ, 4С64, БП24 modules.
inline constexpr int EntryCount = 7;

// The traffic load of a variant.
struct TLoad {
    int TransitChannels;  // transit voice-frequency channels ("Транзитных каналов ТЧ:")
    int DigitalChannels;  // digital channels ("Каналов ОЦК:")
    int ExchangeLines;    // exchange connecting lines ("Соеденительных линий АТС:")
};

// The seven entry texts, entry 1 at index 0; UTF-8 as the entries hold them.
using TEntryTexts = std::array<std::string, EntryCount>;

enum TKeyAction : uint8_t {
    kaPass,       // the entry takes the character
    kaDiscard,    // the character is dropped; the entry does not change
    kaMoveFocus,  // Enter: the focus moves to TKeyVerdict::FocusTarget
};

// Where the focus goes on Enter: an entry 1 to 7, or the check button "Готово".
inline constexpr int CheckButtonFocus = 0;

struct TKeyVerdict {
    TKeyAction Action;
    int FocusTarget = CheckButtonFocus;  // meaningful only for kaMoveFocus

    bool operator==(const TKeyVerdict&) const = default;
};

inline constexpr char32_t KeyEnter = 13;
inline constexpr char32_t KeyBackspace = 8;

class TConfigTask {
public:
    // Variants are 1 to 6, entries 1 to 7; other numbers throw std::out_of_range.
    static const TLoad& LoadVariant(int variant);
    static int ExpectedCount(int variant, int entry);

    // Keeps references to both; they must outlive the task. Variant 1 until the first draw.
    TConfigTask(TRandomSource& random, const TFormatSettings& format);

    // Seeds the generator from the clock, then draws any of the six variants alike; returns the
    // new variant's load.
    const TLoad& DrawVariant();
    int Variant() const { return FVariant; }

    // True when every entry converts to exactly the variant's expected count. All seven texts are
    // converted first, in the order 1, 4, 7, 2, 5, 6, 3; the first one that is not a number
    // throws EConvertError ("'<text>' is not a valid floating point value") and nothing is
    // compared. A plain digit string is an integer of any length, compared exactly. The variant
    // does not change.
    bool CheckCounts(const TEntryTexts& texts) const;

    // What becomes of a character typed into entry 1 to 7: digits and backspace pass, Enter moves
    // the focus along 1, 7, 4, 2, 5, 3, 6, then the check button; everything else is discarded.
    static TKeyVerdict FilterKey(int entry, char32_t key);

private:
    TRandomSource& FRandom;
    const TFormatSettings& FFormat;
    int FVariant = 1;
};

}  // namespace ortex
