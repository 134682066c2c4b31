// A scratch class share for the teacher's window: lesson directories whose logs the lesson's own log writer
// made, with their sitting records.
#pragma once

#include <array>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Writes the pupil's sitting into the lesson directory `dir` as the lesson does: "Test.txt" at
// registration (an earlier complete log kept as "Test-N.exe"), the results added and the file
// renamed "Test.exe", and the sitting's line in ".ortex-sittings". Times are written at +03:00.
inline void WriteSitting(const std::filesystem::path& dir, const TPupil& pupil) {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    TCourseState state([] { return std::string(); });
    state.SetRegistration(pupil.Surname, pupil.FirstName, pupil.Group);
    TStudentLog log([dir] { return dir.string(); });
    log.Start(state);
    const fs::path written = pupil.Attempts ? dir / "Test.exe" : dir / "Test.txt";
    if (pupil.Attempts) {
        state.QuizAttempts = *pupil.Attempts;
        state.TestAttempts = pupil.TestStarts;
        log.AppendResults(state, pupil.Correct);
    }
    std::ifstream in(written, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    const fs::path recordPath = dir / SittingsFileName;
    std::vector<TSitting> sittings;
    if (std::ifstream record{recordPath, std::ios::binary}) {
        sittings = ParseSittings(
            std::string((std::istreambuf_iterator<char>(record)), std::istreambuf_iterator<char>()));
    }
    TSitting sitting;
    static unsigned serial = 0;  // ids differ as the lesson's drawn ones do
    char id[33];
    std::snprintf(id, sizeof id, "%032x", ++serial);
    sitting.Id = id;
    sitting.Registered = FormatSittingTime(pupil.Registered, 3 * 3600);
    if (pupil.Attempts) sitting.Finished = FormatSittingTime(pupil.Registered + pupil.Minutes * 60, 3 * 3600);
    sitting.LogSha256 = Sha256Hex(bytes);
    sittings.push_back(sitting);
    std::ofstream(recordPath, std::ios::binary) << FormatSittings(sittings);
}

// Adds the results to the registration in `dir` as the lesson does at the end of the test, and
// updates its sitting (the last line of the record) to the complete log and its finishing time.
inline void FinishSitting(const std::filesystem::path& dir, const std::array<uint8_t, 6>& attempts,
                          uint8_t starts, uint8_t correct, int minutes = 40) {
    namespace fs = std::filesystem;
    auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    std::vector<TSitting> sittings = ParseSittings(read(dir / SittingsFileName));
    TCourseState state([] { return std::string(); });
    TStudentLog log([dir] { return dir.string(); });
    state.QuizAttempts = attempts;
    state.TestAttempts = starts;
    log.AppendResults(state, correct);
    if (sittings.empty()) return;
    TSitting& last = sittings.back();
    last.LogSha256 = Sha256Hex(read(fs::exists(dir / "Test.txt") ? dir / "Test.txt" : dir / "Test.exe"));
    last.Finished = FormatSittingTime(*ParseSittingTime(last.Registered) + minutes * 60, 3 * 3600);
    std::ofstream(dir / SittingsFileName, std::ios::binary) << FormatSittings(sittings);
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
