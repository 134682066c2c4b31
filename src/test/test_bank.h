// The final test's bank of forty questions, each with three options and the text of its key.
#pragma once

#include <array>
#include <string>

namespace ortex {

struct TTestItem {
    std::string Question;                // UTF-8, shown in the question field
    std::array<std::string, 3> Options;  // UTF-8, option buttons 1 to 3 in this order
    // The text of the correct option, character for character; an answer is right when the
    // chosen option's text equals it exactly.
    std::string Key;
};

// Constant data built into the program; entries are numbered 1 to Count.
class TTestBank {
public:
    static constexpr int Count = 40;

    TTestBank();

    // Entry number 1 to Count; any other number throws std::out_of_range.
    const TTestItem& Item(int number) const;

private:
    std::array<TTestItem, Count> FItems;
};

}  // namespace ortex
