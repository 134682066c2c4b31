// The class rows read from a share: statuses, sittings, times, the summary; the rescan's debounce; the
// launcher's base.
#include "teacher/class_rows.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <map>

#include "class_share.h"
#include "scratch_dir.h"
#include "teacher/rescan_debounce.h"
#include "teacher/teacher_places.h"

namespace ortex {
namespace {

namespace fs = std::filesystem;

// Checks the path from lesson directories to what the teacher reads: ScanClass turns a scratch
// share into rows, MakeClassRow settles a row's status, DurationText and FinishedText format
// times, and Summarize counts rows. The fixture writes a fresh share for each of its tests, and
// BySurname lets a test look a row up whatever order the scan found it in. The other tests need no
// share: the debounce runs on times passed in as numbers, and the launcher's base is read from
// strings and one small file.
class ClassShare : public ::testing::Test {
protected:
    void SetUp() override { WriteClassShare(Root); }
    // The pointers lead into scan.Rows, so the scan must outlive the map. The directory is part of
    // the key because Волков stands in both pc04 and collected; two logs of one surname in one
    // directory would share a key, and the later would replace the earlier.
    std::map<std::string, const TClassRow*> BySurname(const TClassScan& scan) {
        std::map<std::string, const TClassRow*> rows;
        for (const TClassRow& row : scan.Rows)
            rows[row.Entry.Record.Surname + "@" +
                 fs::path(row.Entry.Path).parent_path().filename().string()] = &row;
        return rows;
    }
    TScratchDir Scratch{"ortex_teacher"};
    // Must stay below Scratch: members are initialised in declaration order, and this one calls
    // Scratch.Path().
    fs::path Root = Scratch.Path();
};

TEST_F(ClassShare, EachLogIsARowWithItsStatusAndItsSittingsTimes) {
    const TClassScan scan = ScanClass({Root.string()});
    struct TExpected {
        const char* Key;
        TSittingStatus Status;
        const char* Finished;
        const char* Duration;
    };
    // Finishing time is registration plus minutes, shown at +03:00. Петров registered at 15:15 UTC
    // and took 42 minutes, so 15:57 UTC reads 18:57.
    const TExpected expected[] = {
        {"Петров@pc01", TSittingStatus::TestPassed, "21.12.2026 18:57", "42 мин"},
        {"Сидорова@pc02", TSittingStatus::TestFailed, "21.12.2026 19:35", "1 ч 15 мин"},
        {"Кузнецов@pc03", TSittingStatus::TestPassed, "21.12.2026 18:51", "38 мин"},
        {"Алексеева@pc03", TSittingStatus::RegistrationOnly, "", ""},
        {"Волков@pc04", TSittingStatus::TestFailed, "21.12.2026 19:07", "51 мин"},
        {"Волков@collected", TSittingStatus::TestFailed, "", ""},  // a copy without its record
    };
    const auto rows = BySurname(scan);
    // The loop looks only for expected keys, so this count is what catches an extra row.
    ASSERT_EQ(rows.size(), std::size(expected));
    for (const TExpected& e : expected) {
        SCOPED_TRACE(e.Key);
        ASSERT_EQ(rows.count(e.Key), 1u);
        const TClassRow& row = *rows.at(e.Key);
        EXPECT_EQ(row.Status, e.Status);
        EXPECT_EQ(row.Finished ? FinishedText(row.Sitting->Finished) : "", e.Finished);
        EXPECT_EQ(row.DurationSeconds ? DurationText(*row.DurationSeconds) : "", e.Duration);
    }
    EXPECT_TRUE(rows.at("Алексеева@pc03")->Sitting.has_value()) << "a registration finds its sitting too";
    // Both pupils sat in pc03 and share its sitting record, so each log has to be matched to its
    // own sitting, not merely to one in its directory.
    EXPECT_NE(rows.at("Алексеева@pc03")->Sitting->Id, rows.at("Кузнецов@pc03")->Sitting->Id);
    EXPECT_FALSE(rows.at("Волков@collected")->Sitting.has_value());
    // pc05 also holds notes.txt, which gives neither a row nor a skipped entry; only the file with
    // a log's name is reported.
    ASSERT_EQ(scan.Skipped.size(), 1u);
    EXPECT_EQ(scan.Skipped[0].Path, (Root / "pc05/Test.exe").string());
    EXPECT_FALSE(scan.Skipped[0].Reason.empty());
}

// A sitting record that is a pipe, a link or damaged costs the times only, never a hang or the row.
TEST_F(ClassShare, AnUnreadableSittingRecordLeavesTheRowWithoutTimes) {
    fs::remove(Root / "pc01" / SittingsFileName);
    // Opening a pipe for reading blocks until a writer comes, and none does here, so a scan that
    // simply opened the record would hang. The old file goes first because mkfifo fails on an
    // existing name.
    ASSERT_EQ(mkfifo((Root / "pc01" / SittingsFileName).c_str(), 0644), 0);
    fs::remove(Root / "pc02" / SittingsFileName);
    fs::create_symlink(Root / "pc04" / SittingsFileName, Root / "pc02" / SittingsFileName);
    std::ofstream(Root / "pc04" / SittingsFileName, std::ios::binary) << "ortex-sittings 1\nbroken\tline\n";
    const auto scan = ScanClass({Root.string()});
    const auto rows = BySurname(scan);
    for (const char* key : {"Петров@pc01", "Сидорова@pc02", "Волков@pc04"}) {
        SCOPED_TRACE(key);
        ASSERT_EQ(rows.count(key), 1u);
        EXPECT_FALSE(rows.at(key)->Sitting.has_value());
        EXPECT_FALSE(rows.at(key)->Finished.has_value());
    }
    EXPECT_TRUE(rows.at("Кузнецов@pc03")->Sitting.has_value());
}

TEST(ClassRows, DurationsAndTimesAreWrittenForTheTeacher) {
    // Minutes are rounded down: 3599 seconds is 59 minutes, not an hour. From 3600 on the minutes
    // take two digits, so 3900 gives 1 hour 05. A negative duration gives no text.
    const std::pair<long long, const char*> durations[] = {
        {0, "меньше минуты"}, {59, "меньше минуты"}, {60, "1 мин"}, {3599, "59 мин"},
        {3600, "1 ч 00 мин"}, {3900, "1 ч 05 мин"},  {-1, ""}};
    for (const auto& [seconds, text] : durations) EXPECT_EQ(DurationText(seconds), text) << seconds;
    // The clock time is shown as written, without applying the offset, and the seconds are
    // dropped.
    EXPECT_EQ(FinishedText("2026-01-02T03:04:05-05:00"), "02.01.2026 03:04");
    // Well formed, but no such day exists, so the date itself has to be checked and not just the
    // shape.
    EXPECT_EQ(FinishedText("2026-02-30T03:04:05+03:00"), "");
    EXPECT_EQ(FinishedText("вчера"), "");
}

TEST(ClassRows, TheSummaryCountsTheRowsGivenAndAveragesOnlyFinishedSittings) {
    auto row = [](bool complete, unsigned correct, std::array<unsigned, 6> attempts) {
        TScanEntry entry;
        entry.Ok = true;
        entry.Record.Complete = complete;
        entry.Record.CorrectCount = correct;
        entry.Record.QuizAttempts = attempts;
        return MakeClassRow(entry, std::nullopt);
    };
    const TClassRow rows[] = {row(true, 15, {1, 1, 1, 1, 1, 1}), row(true, 15, {2, 1, 1, 1, 1, 4}),
                              row(true, 0, {3, 1, 1, 1, 1, 1}), row(false, 0, {})};
    EXPECT_EQ(rows[0].Status, TSittingStatus::TestPassed);
    EXPECT_EQ(rows[2].Status, TSittingStatus::TestFailed);
    EXPECT_EQ(rows[3].Status, TSittingStatus::RegistrationOnly);

    const TClassSummary all = Summarize({&rows[0], &rows[1], &rows[2], &rows[3]});
    EXPECT_EQ(all.Registered, 4);
    EXPECT_EQ(all.Finished, 3);
    EXPECT_EQ(all.Passed, 2);
    EXPECT_EQ(all.RightAnswers[15], 2);
    EXPECT_EQ(all.RightAnswers[0], 1) << "a registration only is not a test with no right answers";
    // First quiz: (1 + 2 + 3) / 3 = 2. Counting the registration's zero as well would give 6 / 4 =
    // 1.5.
    EXPECT_DOUBLE_EQ(*all.MeanAttempts[0], 2.0);
    EXPECT_DOUBLE_EQ(*all.MeanAttempts[5], 2.0);

    const TClassSummary onlyRegistered = Summarize({&rows[3]});
    EXPECT_EQ(onlyRegistered.Registered, 1);
    EXPECT_EQ(onlyRegistered.RightAnswers[0], 0);
    // With no finished sitting there is nothing to divide by, so the mean is absent rather than
    // zero.
    EXPECT_FALSE(onlyRegistered.MeanAttempts[0].has_value());
    EXPECT_EQ(Summarize({}), TClassSummary{});
}

TEST(RescanDebounce, ABurstGivesOneRescanAndAStreamStillOneInTime) {
    using ms = std::chrono::milliseconds;
    struct TCase {
        const char* Name;
        std::vector<int> Notices;
        int Due;
    };
    // A rescan falls due 250 ms after the last notice, but no later than 1000 ms after the first.
    // The burst ends at 200, giving 450; in the stream the notice at 1000 would ask for 1250, and
    // the limit set by the notice at 0 holds it to 1000.
    const TCase cases[] = {
        {"one notice waits the quiet period", {100}, 350},
        {"a burst waits for its last notice", {0, 50, 100, 200}, 450},
        {"a steady stream is cut off after the longest wait", {0, 200, 400, 600, 800, 1000, 1200}, 1000},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TRescanDebounce debounce{ms(250), ms(1000)};
        EXPECT_FALSE(debounce.Take(ms(0)));
        for (const int at : c.Notices) {
            // Later notices would belong to the next rescan, as this one should have been taken by
            // then.
            if (at > c.Due) break;
            debounce.Notice(ms(at));
        }
        ASSERT_TRUE(debounce.Due());
        EXPECT_EQ(debounce.Due()->count(), c.Due);
        // A refused Take must leave the notices pending, or the next call would have nothing to
        // give.
        EXPECT_FALSE(debounce.Take(ms(c.Due - 1)));
        EXPECT_TRUE(debounce.Take(ms(c.Due)));
        EXPECT_FALSE(debounce.Due()) << "the notices are taken";
        EXPECT_FALSE(debounce.Take(ms(c.Due + 5000)));
    }
}

TEST(TeacherPlaces, TheLaunchersBaseIsTakenAsTheLauncherTakesIt) {
    // Spaces around the key and value and a carriage return are trimmed, while a space inside the
    // path stays. A relative path, a repeated key or a comment after the value gives no base at
    // all.
    const std::pair<const char*, const char*> cases[] = {
        {"base = /srv/ortex\n", "/srv/ortex"},
        {"# comment\n  base=/srv/class 1 \r\nmode = 0750\n", "/srv/class 1"},
        {"#base = /srv/ortex\n", ""},
        {"base = srv/ortex\n", ""},
        {"base = /a\nbase = /b", ""},
        {"base = /srv/ortex # the lab's share\n", ""},
        {"", ""},
    };
    for (const auto& [text, base] : cases) EXPECT_EQ(LauncherBase(text), base) << text;

    TScratchDir dir("ortex_teacher_conf");
    const fs::path conf = dir.Path() / "launcher.conf";
    // The file does not exist yet, so the folder is built under the data directory; once it names
    // a base, that base is returned with nothing appended.
    EXPECT_EQ(DefaultClassFolder(conf.string(), "/home/t/.local/share", "teacher"),
              "/home/t/.local/share/ortex/teacher");
    std::ofstream(conf) << "base = /srv/ortex\n";
    EXPECT_EQ(DefaultClassFolder(conf.string(), "/home/t/.local/share", "teacher"), "/srv/ortex");
}

}  // namespace
}  // namespace ortex
