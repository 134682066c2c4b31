// When to read the opened folders again after the file system reports changes in them.
#pragma once

#include <chrono>
#include <optional>

namespace ortex {

// A lesson writes a log in several steps (a temporary file, a rename, the sitting record), and a
// class finishing at once gives a burst of notices. One rescan follows a burst: once the notices
// have been quiet for `quiet`, but never later than `longest` after the first one, so that a
// steady stream of changes is still shown in time.
class TRescanDebounce {
public:
    using TMs = std::chrono::milliseconds;

    explicit TRescanDebounce(TMs quiet = TMs(250), TMs longest = TMs(1000))
        : FQuiet(quiet), FLongest(longest) {}

    // A change was reported at `now`.
    void Notice(TMs now);
    // The moment the rescan is due, while a notice waits for one.
    std::optional<TMs> Due() const;
    // True when a rescan is due at `now`; the waiting notices are then taken.
    bool Take(TMs now);

private:
    TMs FQuiet;
    TMs FLongest;
    std::optional<TMs> FFirst;
    TMs FLast{0};
};

}  // namespace ortex
