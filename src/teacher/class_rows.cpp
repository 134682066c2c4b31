// Rows, statuses and the summary of a class's logs.
#include "teacher/class_rows.h"

#include <cstdio>

namespace ortex {

// The switch names each enumerator; the empty text after it is for a value outside the enum.
const char* StatusText(TSittingStatus status) {
    switch (status) {
        case TSittingStatus::RegistrationOnly:
            return "только регистрация";
        case TSittingStatus::TestFailed:
            return "тест не сдан";
        case TSittingStatus::TestPassed:
            return "тест сдан";
    }
    return "";
}

TClassRow MakeClassRow(TScanEntry entry, std::optional<TSitting> sitting) {
    TClassRow row;
    const TLogRecord& r = entry.Record;
    // Completeness is tested first, so the right answers of an unfinished log play no part.
    // Passing takes exactly MaxCorrect.
    row.Status = !r.Complete                    ? TSittingStatus::RegistrationOnly
                 : r.CorrectCount == MaxCorrect ? TSittingStatus::TestPassed
                                                : TSittingStatus::TestFailed;
    if (sitting && !sitting->Finished.empty()) {
        row.Finished = ParseSittingTime(sitting->Finished);
        const auto registered = ParseSittingTime(sitting->Registered);
        if (row.Finished && registered) {
            const long long span =
                static_cast<long long>(*row.Finished) - static_cast<long long>(*registered);
            // A span of zero is kept. Registration at 20:15:03 and results at 20:10:00 give -303,
            // so the duration stays unset, its cell blank.
            if (span >= 0) row.DurationSeconds = span;
        }
    }
    // Moved only now, because r above refers into entry.
    row.Entry = std::move(entry);
    row.Sitting = std::move(sitting);
    return row;
}

TClassScan ScanClass(const std::vector<std::string>& arguments) {
    TClassScan scan;
    for (TScanEntry& entry : ScanLogs(arguments)) {
        if (entry.Ok) {
            // Copied out before entry is moved: the order in which arguments are evaluated is not
            // fixed, so reading entry.Sitting in the call itself could find it already emptied.
            std::optional<TSitting> sitting = entry.Sitting;
            scan.Rows.push_back(MakeClassRow(std::move(entry), std::move(sitting)));
        } else {
            scan.Skipped.push_back(std::move(entry));
        }
    }
    return scan;
}

std::string FinishedText(const std::string& sittingTime) {
    // The fixed offsets below are applied only to a text that ParseSittingTime accepts.
    if (!ParseSittingTime(sittingTime)) return {};
    // "2026-12-21T20:15:03+03:00": the date and the minutes as the lesson's computer had them.
    return sittingTime.substr(8, 2) + "." + sittingTime.substr(5, 2) + "." + sittingTime.substr(0, 4) + " " +
           sittingTime.substr(11, 5);
}

std::string DurationText(long long seconds) {
    if (seconds < 0) return {};
    // Whole minutes, rounded down: 59 seconds is under a minute, 119 gives 1, and 3900 gives 65,
    // shown as "1 ч 05 мин".
    const long long minutes = seconds / 60;
    if (minutes == 0) return "меньше минуты";
    if (minutes < 60) return std::to_string(minutes) + " мин";
    char text[48];
    std::snprintf(text, sizeof text, "%lld ч %02lld мин", minutes / 60, minutes % 60);
    return text;
}

TClassSummary Summarize(const std::vector<const TClassRow*>& rows) {
    TClassSummary summary;
    std::array<unsigned long long, 6> attempts{};
    for (const TClassRow* row : rows) {
        ++summary.Registered;
        const TLogRecord& r = row->Entry.Record;
        // Unfinished sittings count only as registered and take no part in the means.
        if (!r.Complete) continue;
        ++summary.Finished;
        if (row->Status == TSittingStatus::TestPassed) ++summary.Passed;
        // Keeps the index within the MaxCorrect + 1 counters.
        if (r.CorrectCount <= MaxCorrect) ++summary.RightAnswers[r.CorrectCount];
        for (std::size_t i = 0; i < attempts.size(); ++i) attempts[i] += r.QuizAttempts[i];
    }
    // With no finished sitting the means stay empty, which avoids a division by zero. Three
    // sittings with 7 attempts in all give 2.33.
    if (summary.Finished > 0) {
        for (std::size_t i = 0; i < attempts.size(); ++i)
            summary.MeanAttempts[i] = static_cast<double>(attempts[i]) / summary.Finished;
    }
    return summary;
}

}  // namespace ortex
