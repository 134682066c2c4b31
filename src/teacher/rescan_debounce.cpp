// The debounce of the folders' change notices.
#include "teacher/rescan_debounce.h"

#include <algorithm>

namespace ortex {

// Notices move the due moment to the last one plus FQuiet, capped at the first plus FLongest,
// until Take accepts it and clears FFirst for the next burst.
void TRescanDebounce::Notice(TMs now) {
    if (!FFirst) FFirst = now;
    FLast = std::max(FLast, now);
}

std::optional<TRescanDebounce::TMs> TRescanDebounce::Due() const {
    if (!FFirst) return std::nullopt;
    return std::min(FLast + FQuiet, *FFirst + FLongest);
}

bool TRescanDebounce::Take(TMs now) {
    const auto due = Due();
    if (!due || now < *due) return false;
    FFirst.reset();
    return true;
}

}  // namespace ortex
