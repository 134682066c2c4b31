// The final test's question bank, filled from the table compiled into the program.
#include "test/test_bank.h"

#include <iterator>
#include <stdexcept>

namespace ortex {

namespace {

const TTestItem BankItems[] = {
#include "test/test_bank_data.inc"
};
static_assert(std::size(BankItems) == TTestBank::Count);

}  // namespace

TTestBank::TTestBank() {
    for (int i = 0; i < Count; ++i) FItems[i] = BankItems[i];
}

const TTestItem& TTestBank::Item(int number) const {
    if (number < 1 || number > Count)
        throw std::out_of_range("test bank entry " + std::to_string(number) + " does not exist");
    return FItems[number - 1];
}

}  // namespace ortex
