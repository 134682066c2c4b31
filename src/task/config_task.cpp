// The configuration task's variants, the check of the counts and the key filter.
#include "task/config_task.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

namespace ortex {

namespace {

struct TVariantRow {
    TLoad Load;
    std::array<int, EntryCount> Expected;  // entry 1 at index 0
};

// The expected counts are fixed data of the course, not worked out from the load.
const std::array<TVariantRow, VariantCount> Variants = {{
#include "task/config_task_data.inc"
}};

// The order in which the entries are converted; it decides which bad text the error names.
constexpr std::array<int, EntryCount> ConversionOrder = {1, 4, 7, 2, 5, 6, 3};

// The entry that Enter leads to from entry i (index i - 1): the entries row by row as they stand
// on screen (chassis, БП24, ЦП 91; 4Е1, 4СЛУ, 4ТЧ; 4С64), then the check button.
constexpr std::array<int, EntryCount> EnterChain = {7, 5, 6, 2, 3, CheckButtonFocus, 4};

bool IsDigitString(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A digit string, leading zeros allowed, that stands for the count.
bool DigitsEqual(const std::string& digits, int count) {
    const size_t first = digits.find_first_not_of('0');
    const std::string_view significant =
        first == std::string::npos ? std::string_view("0") : std::string_view(digits).substr(first);
    return significant == std::to_string(count);
}

void CheckVariant(int variant) {
    if (variant < 1 || variant > VariantCount) {
        throw std::out_of_range("no task variant " + std::to_string(variant));
    }
}

void CheckEntry(int entry) {
    if (entry < 1 || entry > EntryCount) {
        throw std::out_of_range("no task entry " + std::to_string(entry));
    }
}

}  // namespace

const TLoad& TConfigTask::LoadVariant(int variant) {
    CheckVariant(variant);
    return Variants[variant - 1].Load;
}

int TConfigTask::ExpectedCount(int variant, int entry) {
    CheckVariant(variant);
    CheckEntry(entry);
    return Variants[variant - 1].Expected[entry - 1];
}

TConfigTask::TConfigTask(TRandomSource& random, const TFormatSettings& format)
    : FRandom(random), FFormat(format) {}

const TLoad& TConfigTask::DrawVariant() {
    FRandom.Randomize();
    const int drawn = FRandom.Random(VariantCount) + 1;
    CheckVariant(drawn);
    FVariant = drawn;
    return Variants[FVariant - 1].Load;
}

bool TConfigTask::CheckCounts(const TEntryTexts& texts) const {
    // A plain digit string is an integer of any length and is compared digit for digit; it
    // needs no conversion, which would overflow a double from 309 digits on.
    std::array<double, EntryCount> values{};
    for (int entry : ConversionOrder) {
        const std::string& text = texts[entry - 1];
        if (!IsDigitString(text)) values[entry - 1] = StrToFloat(text, FFormat);
    }
    const auto& expected = Variants[FVariant - 1].Expected;
    for (int i = 0; i < EntryCount; ++i) {
        const bool equal = IsDigitString(texts[i]) ? DigitsEqual(texts[i], expected[i])
                                                   : values[i] == expected[i];
        if (!equal) return false;
    }
    return true;
}

TKeyVerdict TConfigTask::FilterKey(int entry, char32_t key) {
    CheckEntry(entry);
    if (key == KeyEnter) return {kaMoveFocus, EnterChain[entry - 1]};
    if ((key >= U'0' && key <= U'9') || key == KeyBackspace) return {kaPass};
    return {kaDiscard};
}

}  // namespace ortex
