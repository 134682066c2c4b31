// The one-lesson lock where the directory's own lock cannot be had: the reason is told, and the
// fallback in the runtime directory still keeps a second copy out; a launcher's lock is taken over.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "scratch_dir.h"
#include "shell/student_log.h"

namespace ortex {
namespace {

namespace fs = std::filesystem;

class LessonLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directory(Dir);
        fs::create_directory(Runtime);
        fs::permissions(Runtime, fs::perms::owner_all);
    }

    fs::path Lock() const { return Dir / LessonLockFileName; }

    TScratchDir Scratch{"ortex_lock"};
    fs::path Dir = Scratch.Path() / "lesson";
    fs::path Runtime = Scratch.Path() / "runtime";
};

// Fails the steps of one kind with an error, as a file system would.
TFileStepHook Failing(TFileStep kind, int error) {
    return [kind, error](TFileStep step) { return step == kind ? error : 0; };
}

struct TNoLockCase {
    const char* Name;
    std::function<void(const fs::path& lock)> Prepare;
    TFileStepHook Hook;
    const char* Reason;
};

TEST_F(LessonLockTest, WithoutTheDirectorysLockTheFallbackKeepsASecondCopyOut) {
    const TNoLockCase cases[] = {
        {"the lock file is a symbolic link",
         [](const fs::path& lock) { fs::create_symlink(lock.parent_path() / "somebody's file", lock); },
         nullptr, "это символическая ссылка, а не файл"},
        {"the lock file is a pipe", [](const fs::path& lock) { ASSERT_EQ(mkfifo(lock.c_str(), 0600), 0); },
         nullptr, "это не обычный файл"},
        {"the lock file is a directory", [](const fs::path& lock) { fs::create_directory(lock); }, nullptr,
         "это папка"},
        {"the directory is read-only", [](const fs::path&) {}, Failing(TFileStep::Create, EROFS),
         "диск доступен только для чтения"},
        {"the directory is read-only and its lock file is there",
         [](const fs::path& lock) { std::ofstream(lock) << ""; }, Failing(TFileStep::Create, EROFS),
         "диск доступен только для чтения"},
        {"the file system has no locks", [](const fs::path&) {}, Failing(TFileStep::Lock, ENOLCK),
         "блокировки файлов недоступны"},
    };
    for (const TNoLockCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove_all(Dir);
        fs::create_directory(Dir);
        c.Prepare(Lock());
        const auto typeBefore = fs::symlink_status(Lock()).type();
        const TLockSystem system{c.Hook, Runtime.string()};
        {
            const TLessonLock first(Dir.string(), system);
            EXPECT_TRUE(first.Held());
            EXPECT_FALSE(first.HeldByAnotherCopy());
            EXPECT_NE(first.Problem().find(Lock().string()), std::string::npos) << first.Problem();
            EXPECT_NE(first.Problem().find(c.Reason), std::string::npos) << first.Problem();
            EXPECT_NE(first.Problem().find("не найдена, занятие начинается"), std::string::npos)
                << first.Problem();

            const TLessonLock second(Dir.string(), system);
            EXPECT_TRUE(second.HeldByAnotherCopy());
            EXPECT_FALSE(second.Held());
        }
        const TLessonLock later(Dir.string(), system);
        EXPECT_TRUE(later.Held()) << "the fallback goes with its holder";
        if (typeBefore != fs::file_type::not_found) {
            EXPECT_EQ(fs::symlink_status(Lock()).type(), typeBefore) << "the lock file is left as it was";
        }
        EXPECT_FALSE(fs::exists(Dir / "somebody's file")) << "a planted link is never followed";
    }
}

// Where neither lock can be had, the lesson still runs, and the student is told that no check
// for a second copy was possible.
TEST_F(LessonLockTest, WithoutAnyLockTheLessonRunsAndSaysSo) {
    for (const std::string& runtime : {(Scratch.Path() / "missing").string(), Dir.string()}) {
        SCOPED_TRACE(runtime);
        fs::permissions(Dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
        const TLessonLock lock(Dir.string(), {Failing(TFileStep::Lock, ENOLCK), runtime});
        EXPECT_FALSE(lock.Held());
        EXPECT_FALSE(lock.HeldByAnotherCopy());
        EXPECT_NE(lock.Problem().find("тоже нельзя"), std::string::npos) << lock.Problem();
    }
}

// A launcher took the lock as a lock of its process and then ran the program in that process:
// the lock is this copy's, not another one's, and keeps other copies out after the takeover.
TEST_F(LessonLockTest, ALaunchersLockOfThisProcessIsTakenOver) {
    const int launcher = open(Lock().c_str(), O_RDWR | O_CREAT, 0644);
    ASSERT_GE(launcher, 0);
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(launcher, F_SETLK, &lock), 0);

    const TLessonLock taken(Dir.string(), {nullptr, Runtime.string()});
    EXPECT_TRUE(taken.Held());
    EXPECT_FALSE(taken.HeldByAnotherCopy());
    EXPECT_EQ(taken.Problem(), "");

    // Another process sees the lesson's directory taken.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const TLessonLock other(Dir.string(), {nullptr, Runtime.string()});
        _exit(other.HeldByAnotherCopy() && !other.Held() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a second copy was let in";
    close(launcher);
}

}  // namespace
}  // namespace ortex
