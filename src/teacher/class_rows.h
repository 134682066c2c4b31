// A class's sittings as the teacher's window shows them: one row a log, its status, and the summary of rows.
#pragma once

#include <array>
#include <chrono>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "results/log_scan.h"
#include "shell/sitting_record.h"

namespace ortex {

enum class TSittingStatus { RegistrationOnly, TestFailed, TestPassed };

// «только регистрация», «тест не сдан», «тест сдан».
const char* StatusText(TSittingStatus status);

struct TClassRow {
    TScanEntry Entry;                 // an Ok entry: the record, the bytes (for the archive), the path
    std::optional<TSitting> Sitting;  // the scan's: when the directory's sitting record knows the log
    TSittingStatus Status = TSittingStatus::RegistrationOnly;
    std::optional<std::time_t> Finished;       // when the sitting wrote its results
    std::optional<long long> DurationSeconds;  // registration to results
};

TClassRow MakeClassRow(TScanEntry entry, std::optional<TSitting> sitting);

// The Ok entries of a scan as rows (each with its sitting) and the others, kept for their reasons.
struct TClassScan {
    std::vector<TClassRow> Rows;
    std::vector<TScanEntry> Skipped;
};
TClassScan ScanClass(const std::vector<std::string>& arguments);

// "21.12.2026 20:15" of a record's time, read as written (the time of the computer the lesson ran
// on); empty for a text that is not a record's time.
std::string FinishedText(const std::string& sittingTime);

// "7 мин", "1 ч 05 мин", "меньше минуты"; empty for a negative span (a clock set back).
std::string DurationText(long long seconds);

// What the summary beside the table shows for the rows in view.
struct TClassSummary {
    int Registered = 0;                                   // every row: each log starts with a registration
    int Finished = 0;                                     // complete logs
    int Passed = 0;                                       // all fifteen right
    std::array<int, MaxCorrect + 1> RightAnswers{};       // finished sittings by right answers
    std::array<std::optional<double>, 6> MeanAttempts{};  // per quiz page over finished sittings

    bool operator==(const TClassSummary&) const = default;
};

TClassSummary Summarize(const std::vector<const TClassRow*>& rows);

}  // namespace ortex
