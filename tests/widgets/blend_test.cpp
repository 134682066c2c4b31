// The cross-fade blend: rounding cases and equality with the floating-point reference on every path.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "widgets/blend.h"

namespace ortex {
namespace {

using TBlendFunction = void (*)(const uint8_t*, const uint8_t*, uint8_t*, size_t, int, int);

struct TBlendPath {
    const char* Name;
    TBlendFunction Blend;
};

// BlendBytes takes the vector path where the machine has one; BlendBytesPlain is the path of
// machines without it. Both must give the reference's bytes.
const TBlendPath Paths[] = {{"BlendBytes", BlendBytes}, {"BlendBytesPlain", BlendBytesPlain}};

struct TBlendCase {
    const char* Name;
    uint8_t From;
    uint8_t To;
    int Step;
    int Interval;
    uint8_t Expected;
};

const TBlendCase Cases[] = {{"half rounds to even", 0, 255, 1, 2, 128},
                            {"1.5 rounds up to 2", 1, 2, 1, 2, 2},
                            {"0.5 rounds down to 0", 0, 1, 1, 2, 0},
                            {"2.5 rounds down to 2", 2, 3, 1, 2, 2},
                            {"first step of 200 barely moves", 0, 255, 1, 200, 1},
                            {"last step of 300 nearly arrives", 255, 0, 299, 300, 1},
                            {"equal bytes stay", 77, 77, 123, 300, 77},
                            {"largest interval", 0, 255, 32768, 65535, 128},
                            {"step 0 is the from picture", 10, 200, 0, 300, 10},
                            {"step of the interval is the to picture", 10, 200, 300, 300, 200},
                            {"interval 0 with step 0 is the from picture", 10, 200, 0, 0, 10}};

TEST(BlendTest, RoundsTheWeightedMeanHalfToEven) {
    for (const TBlendCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        if (c.Step > 0 && c.Step < c.Interval) {
            EXPECT_EQ(BlendReference(c.From, c.To, c.Step, c.Interval), c.Expected);
        }
        for (const TBlendPath& path : Paths) {
            uint8_t out = 0xAA;
            path.Blend(&c.From, &c.To, &out, 1, c.Step, c.Interval);
            EXPECT_EQ(out, c.Expected) << path.Name;
        }
    }
}

// Every byte pair in one row of 65536 bytes: from is the high byte of the index, to the low byte.
struct TAllPairs {
    std::vector<uint8_t> From, To, Out;
    TAllPairs() : From(65536), To(65536), Out(65536) {
        for (int i = 0; i < 65536; ++i) {
            From[i] = static_cast<uint8_t>(i >> 8);
            To[i] = static_cast<uint8_t>(i & 0xFF);
        }
    }
    // The first pair where the path and BlendReference differ, or an empty text.
    std::string FirstMismatch(const TBlendPath& path, int step, int interval) {
        path.Blend(From.data(), To.data(), Out.data(), Out.size(), step, interval);
        for (size_t i = 0; i < Out.size(); ++i) {
            const uint8_t expected = BlendReference(From[i], To[i], step, interval);
            if (Out[i] != expected) {
                return std::string(path.Name) + ": from " + std::to_string(From[i]) + " to " +
                       std::to_string(To[i]) + " step " + std::to_string(step) + " of " +
                       std::to_string(interval) + " gives " + std::to_string(Out[i]) + ", expected " +
                       std::to_string(expected);
            }
        }
        return {};
    }
};

struct TIntervalCase {
    int Interval;
    bool EveryStep;  // otherwise 60 steps spread over the range, both ends and the middle
};

// The intervals of the program (200, 300), small ones where ties are frequent, and both sides of
// the point where the 16-bit form gives way to the 32-bit one (10922).
const TIntervalCase Intervals[] = {{2, true},     {3, true},      {4, true},      {7, true},
                                   {16, true},    {200, true},    {300, true},    {255, false},
                                   {1000, false}, {10922, false}, {10923, false}, {40000, false},
                                   {65535, false}};

TEST(BlendTest, EqualsTheReferenceForEveryBytePair) {
    TAllPairs pairs;
    for (const TIntervalCase& c : Intervals) {
        std::vector<int> steps;
        if (c.EveryStep) {
            for (int step = 1; step < c.Interval; ++step) steps.push_back(step);
        } else {
            for (int k = 1; k <= 60; ++k) steps.push_back(static_cast<int>(int64_t{c.Interval} * k / 61));
            for (int step : {1, 2, c.Interval / 2, c.Interval - 2, c.Interval - 1}) steps.push_back(step);
        }
        for (const TBlendPath& path : Paths) {
            for (int step : steps) ASSERT_EQ(pairs.FirstMismatch(path, step, c.Interval), "");
        }
    }
}

// Where a row starts and how long it is do not matter: vector blocks, the bytes after the last
// block and unaligned starts all give the reference's bytes, and nothing outside the row changes.
TEST(BlendTest, RowLengthAndAlignmentDoNotMatter) {
    std::array<uint8_t, 200> from{}, to{}, out{};
    for (size_t i = 0; i < from.size(); ++i) {
        from[i] = static_cast<uint8_t>(i * 37 + 11);
        to[i] = static_cast<uint8_t>(255 - i * 53);
    }
    for (size_t start : {0, 1, 3, 7}) {
        for (size_t count : {0, 1, 15, 16, 17, 31, 32, 33, 64, 100, 190}) {
            out.fill(0xEE);
            BlendBytes(from.data() + start, to.data() + start, out.data() + start, count, 77, 300);
            for (size_t i = 0; i < out.size(); ++i) {
                const bool inside = i >= start && i < start + count;
                const uint8_t expected = inside ? BlendReference(from[i], to[i], 77, 300) : 0xEE;
                ASSERT_EQ(out[i], expected) << "start " << start << " count " << count << " byte " << i;
            }
        }
    }
}

}  // namespace
}  // namespace ortex
