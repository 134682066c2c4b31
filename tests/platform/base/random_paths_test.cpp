// The generator's range and spread, and the joining of content names to their bases.
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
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

TEST(Paths, BackslashesBecomeSlashesAndNamesKeepTheirCase) {
    EXPECT_EQ(ContentPath("/opt/lesson/", "html\\Vved1.htm"), "/opt/lesson/html/Vved1.htm");
    EXPECT_EQ(ContentPath("/home/st", "\\Рисунки\\Button\\Z5.3.bmp"), "/home/st/Рисунки/Button/Z5.3.bmp");
    EXPECT_EQ(ContentPath("/home/st", "\\HTML\\24.htm"), "/home/st/HTML/24.htm");
}

TEST(Paths, ExeDirEndsInSeparatorAndWorkDirFollowsTheCurrentDirectory) {
    const std::string exe = ExeDir();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    char tmpl[] = "/tmp/ortex-paths-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string before = WorkDir();
    ASSERT_EQ(chdir(tmpl), 0);
    EXPECT_EQ(WorkDir(), tmpl);
    EXPECT_EQ(WorkPath("\\HTML\\Tst.htm"), std::string(tmpl) + "/HTML/Tst.htm");
    ASSERT_EQ(chdir(before.c_str()), 0);
    rmdir(tmpl);
}

}  // namespace
