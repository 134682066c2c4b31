// The student log under kill -9: a child process writes the log and is killed at every step that
// changes the disk, and at random moments; the directory always holds one of the log's complete
// states.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "scratch_dir.h"
#include "shell/log_record.h"
#include "shell/sitting_record.h"
#include "shell/student_log.h"

namespace ortex {
namespace {

namespace fs = std::filesystem;

using TFiles = std::map<std::string, std::string>;

std::string Lines(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// The temporary files of an interrupted write are named ".Test.txt.<...>.tmp" (".ortex-sittings.
// <...>.tmp" for the sitting record); they are no state of the log and only the next start-up
// reads them.
bool IsTemporary(const std::string& name) {
    return (name.rfind(".Test.txt.", 0) == 0 || name.rfind(".ortex-sittings.", 0) == 0) && name.size() > 4 &&
           name.substr(name.size() - 4) == ".tmp";
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The log's files: every entry but the temporary files and the sitting record.
TFiles Visible(const fs::path& dir, bool withTemporaries = false) {
    TFiles files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if ((IsTemporary(name) && !withTemporaries) || name == SittingsFileName) continue;
        files[name] = ReadBytes(entry.path());
    }
    return files;
}

std::string Describe(const TFiles& files) {
    std::string text = "{";
    for (const auto& [name, bytes] : files) text += " " + name + ": " + std::to_string(bytes.size()) + " bytes;";
    return text + " }";
}

const std::string OldRegistration = Lines({"Old", "Student", "A-1"});
const std::string OldComplete = OldRegistration + Lines({"1", "1", "1", "1", "1", "1", "1", "9"});
const std::string EarlierExe = Lines({"Earlier", "Student", "B-2", "2", "2", "2", "2", "2", "2", "2", "15"});
const std::string NewRegistration = Lines({"\xCF\xE5\xF2\xF0\xEE\xE2", "\xC8\xE2\xE0\xED", "\xC8\xCA\xD2-1"});
const std::string NewComplete = NewRegistration + Lines({"2", "1", "1", "3", "1", "1", "2", "13"});

struct TScenario {
    const char* Name;
    TFiles Before;
    // Every state the directory may be in, in the order the writes pass through them.
    std::vector<TFiles> States;
};

const TScenario Scenarios[] = {
    {"a fresh directory",
     {},
     {{}, {{"Test.txt", NewRegistration}}, {{"Test.txt", NewComplete}}, {{"Test.exe", NewComplete}}}},
    {"over another student's registration lines",
     {{"Test.txt", OldRegistration}},
     {{{"Test.txt", OldRegistration}},
      {{"Test.txt", NewRegistration}},
      {{"Test.txt", NewComplete}},
      {{"Test.exe", NewComplete}}}},
    {"over a complete log that could not become Test.exe",
     {{"Test.txt", OldComplete}, {"Test.exe", EarlierExe}},
     {{{"Test.txt", OldComplete}, {"Test.exe", EarlierExe}},
      {{"Test.txt", OldComplete}, {"Test-2.exe", OldComplete}, {"Test.exe", EarlierExe}},
      {{"Test.txt", NewRegistration}, {"Test-2.exe", OldComplete}, {"Test.exe", EarlierExe}},
      {{"Test.txt", NewComplete}, {"Test-2.exe", OldComplete}, {"Test.exe", EarlierExe}}}},
};

// One student's run against the log: registration, then the results. Meant for a child process.
void WriteOneLesson(const fs::path& dir, TFileStepHook beforeFileStep) {
    const auto workDir = [dir] { return dir.string(); };
    TCourseState state(workDir);
    state.SetRegistration("Петров", "Иван", "ИКТ-1");
    state.QuizAttempts = {2, 1, 1, 3, 1, 1};
    state.TestAttempts = 2;
    TStudentLog log(workDir, std::move(beforeFileStep));
    log.Start(state);
    log.AppendResults(state, 13);
}

class LogCrashTest : public ::testing::Test {
protected:

    fs::path Prepare(const TScenario& scenario) {
        const fs::path dir = Root / ("run" + std::to_string(++FRuns));
        fs::create_directory(dir);
        for (const auto& [name, bytes] : scenario.Before) std::ofstream(dir / name, std::ios::binary) << bytes;
        return dir;
    }

    // The index of the state the directory is in, or -1 (reported) when it is none of them. The
    // sitting record, when there is one, is whole too: its one sitting names the registration
    // lines, or the complete log once that exists.
    static int StateOf(const TScenario& scenario, const fs::path& dir, const std::string& when) {
        const TFiles files = Visible(dir);
        if (fs::exists(dir / SittingsFileName)) {
            const std::string record = ReadBytes(dir / SittingsFileName);
            const std::vector<TSitting> sittings = ParseSittings(record);
            EXPECT_EQ(FormatSittings(sittings), record) << when << ": the sitting record is not whole";
            EXPECT_EQ(sittings.size(), 1u) << when;
            if (!sittings.empty()) {
                const TSitting& s = sittings.front();
                bool complete = false;
                for (const auto& [name, bytes] : files) complete = complete || bytes == NewComplete;
                if (!s.Finished.empty()) {
                    EXPECT_EQ(s.LogSha256, Sha256Hex(NewComplete)) << when;
                    EXPECT_TRUE(complete) << when << ": the record is finished before the log";
                } else {
                    EXPECT_EQ(s.LogSha256, Sha256Hex(NewRegistration)) << when;
                }
            }
        }
        for (std::size_t i = 0; i < scenario.States.size(); ++i) {
            if (scenario.States[i] == files) return static_cast<int>(i);
        }
        ADD_FAILURE() << when << ": no complete state " << Describe(files);
        return -1;
    }

    // What the next start-up does after a kill: its clean-up leaves no temporary file, and
    // every complete log that was anywhere in the directory, a temporary file included, is
    // still there under a log's name.
    static void ExpectStartUpLosesNothing(const fs::path& dir, const std::string& when) {
        std::set<std::string> before;
        for (const auto& [name, bytes] : Visible(dir, true)) {
            const TLogParse parsed = ParseStudentLog(bytes);
            if (parsed.Ok && parsed.Record.Complete) before.insert(bytes);
        }
        TStudentLog([dir] { return dir.string(); }).RemoveLeftovers();
        std::set<std::string> after;
        for (const auto& [name, bytes] : Visible(dir, true)) {
            EXPECT_FALSE(IsTemporary(name)) << when << ": " << name << " left after the start-up";
            EXPECT_TRUE(IsStudentLogName(name)) << when << ": " << name;
            after.insert(bytes);
        }
        for (const std::string& log : before) {
            EXPECT_EQ(after.count(log), 1u) << when << ": a complete log was lost at start-up";
        }
    }

    TScratchDir Scratch{"ortex_crash"};
    fs::path Root = Scratch.Path();

private:
    int FRuns = 0;
};

// The child counts the steps that change the disk and kills itself with SIGKILL before step N,
// for N = 1, 2, ... until a child gets through all of them.
TEST_F(LogCrashTest, KilledBeforeEveryFileStep) {
    for (const TScenario& scenario : Scenarios) {
        SCOPED_TRACE(scenario.Name);
        std::set<int> seen;
        bool finished = false;
        for (int killAt = 1; killAt < 200 && !finished; ++killAt) {
            const fs::path dir = Prepare(scenario);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                int steps = 0;
                try {
                    WriteOneLesson(dir, [&steps, killAt](TFileStep) {
                        if (++steps == killAt) raise(SIGKILL);
                        return 0;
                    });
                } catch (...) {
                    _exit(2);
                }
                _exit(0);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            const std::string when = "killed before step " + std::to_string(killAt);
            if (WIFEXITED(status)) {
                ASSERT_EQ(WEXITSTATUS(status), 0) << "the lesson's writes failed";
                finished = true;
                RecordProperty(std::string("file steps of ") + scenario.Name, killAt - 1);
                EXPECT_EQ(StateOf(scenario, dir, "after all steps"), static_cast<int>(scenario.States.size()) - 1);
            } else {
                ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << when;
                seen.insert(StateOf(scenario, dir, when));
                ExpectStartUpLosesNothing(dir, when);
            }
        }
        EXPECT_TRUE(finished);
        // Every state is reached between some two steps: the kills did land around each write.
        for (std::size_t i = 0; i + 1 < scenario.States.size(); ++i) {
            EXPECT_EQ(seen.count(static_cast<int>(i)), 1u) << "state " << i << " never seen";
        }
    }
}

// Kills at random moments of a real run, without any help from the log's code.
TEST_F(LogCrashTest, KilledAtRandomMoments) {
    std::mt19937 random(20261221);
    for (const TScenario& scenario : Scenarios) {
        SCOPED_TRACE(scenario.Name);
        // How long one uninterrupted run takes here, to spread the kills over it.
        const auto started = std::chrono::steady_clock::now();
        for (int i = 0; i < 3; ++i) {
            const fs::path dir = Prepare(scenario);
            WriteOneLesson(dir, nullptr);
        }
        const auto perRun = std::chrono::duration_cast<std::chrono::microseconds>(
                                std::chrono::steady_clock::now() - started) / 3;
        std::uniform_int_distribution<long> delay(0, std::max<long>(perRun.count() * 3 / 2, 200));
        std::map<int, int> states;
        for (int kill = 0; kill < 150; ++kill) {
            const fs::path dir = Prepare(scenario);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                try {
                    WriteOneLesson(dir, nullptr);
                } catch (...) {
                    _exit(2);
                }
                _exit(0);
            }
            const long wait = delay(random);
            std::this_thread::sleep_for(std::chrono::microseconds(wait));
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            if (WIFEXITED(status)) {
                ASSERT_EQ(WEXITSTATUS(status), 0);
            }
            ++states[StateOf(scenario, dir, "killed after " + std::to_string(wait) + " µs")];
        }
        std::string spread;
        for (const auto& [state, count] : states) {
            spread += ' ';
            spread += std::to_string(state);
            spread += ':';
            spread += std::to_string(count);
        }
        RecordProperty(std::string("states of ") + scenario.Name, spread);
    }
}

}  // namespace
}  // namespace ortex
