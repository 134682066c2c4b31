// The generator's range and spread, and the joining of content names to their bases.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>

#include "platform/paths.h"
#include "platform/random.h"

using namespace ortex;

namespace {

TEST(Random, DrawsEveryValueOfTheRangeAndNothingElse) {
    TRandom random(12345);
    for (int n : {1, 3, 6, 7, 40}) {
        std::array<int, 40> seen{};
        for (int i = 0; i < 4000 * n; ++i) {
            const int v = random.Random(n);
            ASSERT_GE(v, 0);
            ASSERT_LT(v, n);
            ++seen[v];
        }
        for (int v = 0; v < n; ++v) {
            // Each value within 10 % of its expected 4000 draws.
            EXPECT_NEAR(seen[v], 4000, 400) << "n=" << n << " v=" << v;
        }
    }
    EXPECT_EQ(random.Random(0), 0);
    EXPECT_EQ(random.Random(-5), 0);
}

TEST(Random, SameSeedSameSequenceAndRandomizeChangesIt) {
    TRandom a(7), b(7);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Random(1000), b.Random(1000));
    TRandom c(7);
    c.Randomize();
    int same = 0;
    TRandom d(7);
    for (int i = 0; i < 100; ++i) same += c.Random(1000) == d.Random(1000);
    EXPECT_LT(same, 10);
}

// Only the name's backslashes stand for the separator; a base is a real directory of this system,
// where a backslash is an ordinary character of a file name, and is used as it is.
TEST(Paths, NameBackslashesBecomeSlashesAndTheBaseIsKeptAsItIs) {
    struct TCase {
        const char* Name;
        const char* Base;
        const char* Content;
        const char* Path;
    };
    const TCase cases[] = {
        {"program directory", "/opt/lesson/", "html\\Vved1.htm", "/opt/lesson/html/Vved1.htm"},
        {"letter case kept", "/home/st", "\\Рисунки\\Button\\Z5.3.bmp",
         "/home/st/Рисунки/Button/Z5.3.bmp"},
        {"working directory", "/home/st", "\\HTML\\24.htm", "/home/st/HTML/24.htm"},
        {"backslash in the working directory", "/home/a\\b", "\\HTML\\24.htm",
         "/home/a\\b/HTML/24.htm"},
        {"backslash in the program directory", "/opt/Урок\\2/", "html\\lit.htm",
         "/opt/Урок\\2/html/lit.htm"},
        {"base ending in a backslash", "/srv/x\\", "\\Рисунки\\r1.jpg", "/srv/x\\/Рисунки/r1.jpg"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ContentPath(c.Base, c.Content), c.Path);
    }
}

TEST(Paths, ExeDirEndsInSeparatorAndWorkDirFollowsTheCurrentDirectory) {
    const std::string exe = ExeDir();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    // A lesson directory whose own name holds a backslash still finds its pages.
    char tmpl[] = "/tmp/ortex-paths-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = std::string(tmpl) + "/a\\b";
    ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir + "/HTML").c_str(), 0700), 0);
    const std::string page = dir + "/HTML/Tst.htm";
    std::FILE* file = std::fopen(page.c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
    const std::string before = WorkDir();
    ASSERT_EQ(chdir(dir.c_str()), 0);
    EXPECT_EQ(WorkDir(), dir);
    EXPECT_EQ(WorkPath("\\HTML\\Tst.htm"), page);
    EXPECT_EQ(access(WorkPath("\\HTML\\Tst.htm").c_str(), R_OK), 0);
    ASSERT_EQ(chdir(before.c_str()), 0);
    std::remove(page.c_str());
    rmdir((dir + "/HTML").c_str());
    rmdir(dir.c_str());
    rmdir(tmpl);
}

}  // namespace
