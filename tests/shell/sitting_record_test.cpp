// The sitting record: known hashes, times both ways, and a damaged record costing only its bad lines.
#include "shell/sitting_record.h"

#include <gtest/gtest.h>

#include <string>

namespace ortex {
namespace {

// Bytes is a std::string so that inputs can be built by repetition. Padding adds one byte and an
// eight-byte length: 55 bytes fill a block exactly (55 + 1 + 8 = 64), while 56 bytes already need
// a second one.
struct THashCase {
    const char* Name;
    std::string Bytes;
    const char* Hex;
};

// Digests from FIPS 180-4's examples; the 55/56/64-byte inputs cross the padding's block edge.
const THashCase HashCases[] = {
    {"empty", "", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"two blocks", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {"55 bytes", std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
    {"56 bytes", std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
    {"64 bytes", std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
};

// The million letters are 15625 full blocks, so the padding gets a block of its own, and the
// length of 8,000,000 bits needs more than two bytes.
TEST(SittingRecord, Sha256MatchesTheStandardsDigests) {
    for (const THashCase& c : HashCases) EXPECT_EQ(Sha256Hex(c.Bytes), c.Hex) << c.Name;
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(SittingRecord, TimesRoundTripInEveryZone) {
    struct TCase {
        const char* Text;
        long long Epoch;
    };
    // The second and third rows are one instant, 20:15:03 UTC, written in two zones: 23:15:03 less
    // 3:00 and 10:45:03 plus 9:30. The last row makes -1 a real time, so a parser could not use it
    // to report failure.
    const TCase cases[] = {{"1970-01-01T00:00:00+00:00", 0},
                           {"2026-12-21T23:15:03+03:00", 1797884103},
                           {"2026-12-21T10:45:03-09:30", 1797884103},
                           {"2024-02-29T12:00:00+05:45", 1709187300},
                           {"1969-12-31T23:59:59+00:00", -1}};
    for (const TCase& c : cases) {
        const auto parsed = ParseSittingTime(c.Text);
        ASSERT_TRUE(parsed.has_value()) << c.Text;
        EXPECT_EQ(*parsed, c.Epoch) << c.Text;
        const std::string text(c.Text);
        // The date and time take characters 0 to 18, so the sign of the offset is character 19. It
        // applies to hours and minutes alike: -09:30 gives -(32400 + 1800) = -34200 seconds.
        const long sign = text[19] == '-' ? -1 : 1;
        const long offset =
            sign * (std::stol(text.substr(20, 2)) * 3600 + std::stol(text.substr(23, 2)) * 60);
        EXPECT_EQ(FormatSittingTime(static_cast<std::time_t>(c.Epoch), offset), c.Text);
    }
    // The text depends on the zone of the machine, so just the way there and back is compared.
    EXPECT_EQ(ParseSittingTime(FormatLocalSittingTime(1797884103)), 1797884103);
}

// The text ending in "+3:00x" has the right length of 25 characters, so a length check alone would
// let it pass. February 29 is refused here for 2026 and accepted above for 2024.
TEST(SittingRecord, MalformedTimesAreRefused) {
    for (const char* text :
         {"2026-12-21T23:15:03", "2026-12-21 23:15:03+03:00", "2026-02-29T00:00:00+00:00",
          "2026-13-01T00:00:00+00:00", "2026-04-31T00:00:00+00:00", "2026-12-21T24:00:00+00:00",
          "2026-12-21T23:15:03+3:00x", "2026-1a-21T23:15:03+03:00", ""}) {
        EXPECT_FALSE(ParseSittingTime(text).has_value()) << text;
    }
}

// Ids of 32 and hashes of 64 characters have the shape the parser asks for; they are not computed
// from anything.
const std::string IdA(32, 'a');
const std::string IdB(32, 'b');
const std::string HashX(64, '1');
const std::string HashY(64, '2');

// An unfinished sitting has an empty Finished, written as "-" so that the line still has four
// fields, and read back as empty.
TEST(SittingRecord, RecordRoundTripsAndSkipsOnlyItsDamagedLines) {
    const std::vector<TSitting> sittings = {
        {IdA, "2026-12-21T09:00:00+03:00", "", HashX},
        {IdB, "2026-12-21T10:00:00+03:00", "2026-12-21T10:55:10+03:00", HashY}};
    const std::string text = FormatSittings(sittings);
    EXPECT_EQ(text, "ortex-sittings 1\n" + IdA + "\t2026-12-21T09:00:00+03:00\t-\t" + HashX + "\n" + IdB +
                        "\t2026-12-21T10:00:00+03:00\t2026-12-21T10:55:10+03:00\t" + HashY + "\n");
    EXPECT_EQ(ParseSittings(text), sittings);

    const std::string damaged = "ortex-sittings 1\n" + IdA + "\tyesterday\t-\t" + HashX + "\n" +  // bad time
                                "XYZ\t2026-12-21T09:00:00+03:00\t-\t" + HashX + "\n" +            // bad id
                                IdA + "\t2026-12-21T09:00:00+03:00\t-\t" + HashX +
                                "\textra\n" +  // five fields
                                IdB + "\t2026-12-21T10:00:00+03:00\t2026-12-21T10:55:10+03:00\t" + HashY +
                                "\n" + IdA + "\t2026-12-21T09:00:00+03:00\t-\t" + HashX;  // cut short, no LF
    // Four of the five lines are bad in different ways, and the good one stands between them, so
    // reading must go on after a bad line. The assertion guards the index below.
    ASSERT_EQ(ParseSittings(damaged).size(), 1u);
    EXPECT_EQ(ParseSittings(damaged)[0], sittings[1]);
    // An unknown number in the header discards the whole text, although its sitting line is well
    // formed.
    EXPECT_TRUE(ParseSittings("ortex-sittings 2\n" + IdB + "\t2026-12-21T10:00:00+03:00\t-\t" + HashY + "\n")
                    .empty());
    EXPECT_TRUE(ParseSittings("").empty());
}

TEST(SittingRecord, KeepsTheNewestAndFindsTheNewestOfEqualLogs) {
    std::vector<TSitting> many;
    for (std::size_t i = 0; i < MaxSittings + 5; ++i) {
        // The decimal number, padded with zeros to 32 characters, also passes as a hexadecimal id
        // and keeps the ids distinct.
        std::string id = std::to_string(1000 + i);
        id.insert(0, 32 - id.size(), '0');
        many.push_back({id, "2026-12-21T09:00:00+03:00", "", Sha256Hex("log " + std::to_string(i % 2))});
    }
    // Five sittings too many were given, so indexes 0 to 4 are dropped and index 5 becomes the
    // first.
    const std::vector<TSitting> kept = ParseSittings(FormatSittings(many));
    ASSERT_EQ(kept.size(), MaxSittings);
    EXPECT_EQ(kept.front(), many[5]);
    EXPECT_EQ(kept.back(), many.back());

    // Two sittings wrote the same registration lines: the log on disk is the newer one's.
    const TSitting* found = FindSitting(kept, "log 0");
    // The newest sitting has index MaxSittings + 4 and holds "log 0" because MaxSittings is even;
    // with an odd limit it would hold "log 1" and the expected index would have to change.
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->Id, many[MaxSittings + 4].Id);
    EXPECT_EQ(FindSitting(kept, "log 2"), nullptr);
}

}  // namespace
}  // namespace ortex
