// A scratch class share for the teacher's window: lesson directories whose logs the lesson's own log writer
// made, with their sitting records.
#pragma once

#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/course_state.h"
#include "shell/sitting_record.h"
#include "shell/student_log.h"

namespace ortex {

struct TPupil {
    std::string Surname, FirstName, Group;
    // Without results the log holds the registration only.
    std::optional<std::array<uint8_t, 6>> Attempts;
    uint8_t TestStarts = 1;
    uint8_t Correct = 0;
    std::time_t Registered = 1797866100;  // 2026-12-21 15:15 UTC
    int Minutes = 40;                     // registration to results
};

inline std::string ReadShareFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The lesson's log writer of each directory, as the lesson keeps one for its run: the results
// are only ever added to the registration the same writer made.
inline TStudentLog* OpenShareLog(const std::filesystem::path& dir, bool restart) {
    static std::map<std::string, std::unique_ptr<TStudentLog>> logs;
    std::unique_ptr<TStudentLog>& log = logs[dir.string()];
    if (restart || !log) log = std::make_unique<TStudentLog>([dir] { return dir.string(); });
    return log.get();
}

// The lesson writes its sitting's times in the computer's own zone; the share's are set to
// +03:00 so that what the window shows does not depend on the zone the tests run in.
inline void SetLastSittingTimes(const std::filesystem::path& dir, std::time_t registered,
                                std::optional<std::time_t> finished) {
    std::vector<TSitting> sittings = ParseSittings(ReadShareFile(dir / SittingsFileName));
    if (sittings.empty()) return;
    sittings.back().Registered = FormatSittingTime(registered, 3 * 3600);
    if (finished) sittings.back().Finished = FormatSittingTime(*finished, 3 * 3600);
    std::ofstream(dir / SittingsFileName, std::ios::binary) << FormatSittings(sittings);
}

// Writes the pupil's sitting into the lesson directory `dir` with the lesson's own log writer:
// "Test.txt" at registration (an earlier complete log kept as "Test-N.exe"), the results added
// and the file renamed "Test.exe", and the sitting's line in ".ortex-sittings".
inline void WriteSitting(const std::filesystem::path& dir, const TPupil& pupil) {
    std::filesystem::create_directories(dir);
    TCourseState state([] { return std::string(); });
    state.SetRegistration(pupil.Surname, pupil.FirstName, pupil.Group);
    TStudentLog& log = *OpenShareLog(dir, true);
    log.Start(state);
    std::optional<std::time_t> finished;
    if (pupil.Attempts) {
        state.QuizAttempts = *pupil.Attempts;
        state.TestAttempts = pupil.TestStarts;
        log.AppendResults(state, pupil.Correct);
        finished = pupil.Registered + pupil.Minutes * 60;
    }
    SetLastSittingTimes(dir, pupil.Registered, finished);
}

// Adds the results to the registration last written in `dir`, as the lesson does at the end of
// the test, and sets its sitting's finishing time.
inline void FinishSitting(const std::filesystem::path& dir, const std::array<uint8_t, 6>& attempts,
                          uint8_t starts, uint8_t correct, int minutes = 40) {
    const std::vector<TSitting> before = ParseSittings(ReadShareFile(dir / SittingsFileName));
    TCourseState state([] { return std::string(); });
    state.QuizAttempts = attempts;
    state.TestAttempts = starts;
    OpenShareLog(dir, false)->AppendResults(state, correct);
    if (before.empty()) return;
    const std::time_t registered = *ParseSittingTime(before.back().Registered);
    SetLastSittingTimes(dir, registered, registered + minutes * 60);
}

// The class of the window's tests: two groups, every status, a kept older log, a log
// copied without its sitting record and files that are not logs.
inline void WriteClassShare(const std::filesystem::path& root) {
    using A = std::array<uint8_t, 6>;
    WriteSitting(root / "pc01", {"Петров", "Иван", "ИКС-21", A{1, 1, 2, 1, 1, 4}, 2, 15, 1797866100, 42});
    WriteSitting(root / "pc02", {"Сидорова", "Анна", "ИКС-21", A{1, 2, 1, 1, 3, 1}, 1, 12, 1797866400, 75});
    WriteSitting(root / "pc03", {"Кузнецов", "Олег", "ИКС-22", A{2, 1, 1, 1, 1, 1}, 3, 15, 1797866000, 38});
    WriteSitting(root / "pc03", {"Алексеева", "Мария", "ИКС-22", std::nullopt, 1, 0, 1797872000, 0});
    WriteSitting(root / "pc04", {"Волков", "Артём", "ИКС-22", A{1, 1, 1, 2, 2, 2}, 1, 9, 1797866200, 51});
    std::filesystem::create_directories(root / "collected");
    std::filesystem::copy_file(root / "pc04/Test.exe", root / "collected/Test.exe");
    std::filesystem::create_directories(root / "pc05");
    std::ofstream(root / "pc05/Test.exe", std::ios::binary) << std::string("MZ\x90\0", 4);
    std::ofstream(root / "pc05/notes.txt") << "не журнал";
}

}  // namespace ortex
