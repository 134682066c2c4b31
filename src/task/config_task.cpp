// The configuration task's variants, the check of the counts and the key filter.
#include "task/config_task.h"

#include <stdexcept>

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
    std::array<double, EntryCount> values{};
    for (int entry : ConversionOrder) values[entry - 1] = StrToFloat(texts[entry - 1], FFormat);
    const auto& expected = Variants[FVariant - 1].Expected;
    for (int i = 0; i < EntryCount; ++i) {
        if (values[i] != expected[i]) return false;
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
