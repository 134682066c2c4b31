// The lesson's one scale: the step that fits the screen, and the scales from elsewhere that win.
#include "platform/display_scale.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>

using namespace ortex;

namespace {

// The size at scale 1. At 1.5 it becomes 1237.5 x 937.5, the figures behind several of the cases
// below.
constexpr int DesignWidth = 825, DesignHeight = 625;

// Existing is the scale already in force before fitting, and Scale is the result expected.
struct TFitCase {
    const char* Name;
    TScreenArea Area;
    double Existing;
    double Scale;
};

const TFitCase FitCases[] = {
    {"1366 x 768 leaves no room for more", {1366, 768}, 1, 1},
    {"1920 x 1080: 1.75 would be 1094 high", {1920, 1080}, 1, 1.5},
    {"2560 x 1440", {2560, 1440}, 1, 2.25},
    {"3840 x 2160", {3840, 2160}, 1, 3.25},
    {"a panel takes the row that 1.5 needed", {1920, 937}, 1, 1.25},
    {"exactly 1.5 fits", {1238, 938}, 1, 1.5},
    {"a tall narrow screen is limited by its width", {1080, 1920}, 1, 1.25},
    {"a screen smaller than the design stays at 1", {800, 600}, 1, 1},
    {"no screen known", {0, 0}, 1, 1},
    {"the desktop's larger scale is kept", {1920, 1080}, 2, 2},
};

class TFittingScale : public ::testing::TestWithParam<TFitCase> {};

TEST_P(TFittingScale, PicksTheLargestStepThatFits) {
    const TFitCase& c = GetParam();
    EXPECT_DOUBLE_EQ(FittingScale(c.Area, DesignWidth, DesignHeight, c.Existing), c.Scale);
}

INSTANTIATE_TEST_SUITE_P(Screens, TFittingScale, ::testing::ValuesIn(FitCases), [](const auto& info) {
    std::string name;
    // GoogleTest accepts only letters, digits and underscores in these names and requires them to
    // be unique, so two cases must not differ in punctuation alone. The cast is needed because
    // isalnum is undefined for negative char values.
    for (const char* p = info.param.Name; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// An environment and a display, both scripted.
std::map<std::string, std::string> Environment;
// Read hands out these values and counts its calls. They outlive a single test, so a test must set
// the ones it depends on.
TDisplayFacts Display;
bool DisplayReachable = true;
int DisplayReads = 0;

// Like getenv, this gives null for a missing variable and an empty string for one set to nothing,
// so the case of an empty scale differs from that of no scale. The pointer leads into the map and
// is good only until Environment is assigned again.
const char* Get(const char* name) {
    const auto found = Environment.find(name);
    return found == Environment.end() ? nullptr : found->second.c_str();
}

bool Read(TDisplayFacts& facts) {
    ++DisplayReads;
    // The facts are filled in even when the display counts as unreachable, so only the return
    // value tells the caller not to use them.
    facts = Display;
    return DisplayReachable;
}

struct TFactorCase {
    const char* Name;
    std::map<std::string, std::string> Env;
    TDisplayFacts Facts;
    bool Reachable;
    std::string Factor;  // empty: nothing set
};

const TFactorCase FactorCases[] = {
    {"an X display of 1920 x 1080", {{"DISPLAY", ":0"}}, {{1920, 1080}, 0}, true, "1.5"},
    {"the user's scale wins", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "1"}}, {{1920, 1080}, 0}, true, ""},
    {"the user's scale of each screen wins",
     {{"DISPLAY", ":0"}, {"QT_SCREEN_SCALE_FACTORS", "1.25"}},
     {{1920, 1080}, 0},
     true,
     ""},
    {"an empty scale is none", {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", ""}}, {{1920, 1080}, 0}, true, "1.5"},
    {"the desktop's 144 dpi is as far as 1.5", {{"DISPLAY", ":0"}}, {{1920, 1080}, 144}, true, ""},
    {"the desktop's 120 dpi is made up to 1.5", {{"DISPLAY", ":0"}}, {{1920, 1080}, 120}, true, "1.2"},
    {"the desktop's 192 dpi is more than the screen needs",
     {{"DISPLAY", ":0"}},
     {{1920, 1080}, 192},
     true,
     ""},
    {"the desktop's 192 dpi is made up to 2.25", {{"DISPLAY", ":0"}}, {{2560, 1440}, 192}, true, "1.125"},
    {"a screen with no room", {{"DISPLAY", ":0"}}, {{1366, 768}, 0}, true, ""},
    {"the offscreen platform",
     {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "offscreen"}},
     {{1920, 1080}, 0},
     true,
     ""},
    {"X named as the platform",
     {{"DISPLAY", ":0"}, {"QT_QPA_PLATFORM", "xcb"}},
     {{2560, 1440}, 0},
     true,
     "2.25"},
    {"a Wayland session", {{"DISPLAY", ":0"}, {"XDG_SESSION_TYPE", "wayland"}}, {{1920, 1080}, 0}, true, ""},
    {"no display named", {}, {{1920, 1080}, 0}, true, ""},
    {"a display that cannot be reached", {{"DISPLAY", ":9"}}, {{1920, 1080}, 0}, false, ""},
};

class TLessonScaleFactor : public ::testing::TestWithParam<TFactorCase> {};

TEST_P(TLessonScaleFactor, SetsOnlyWhatTheDesktopAndTheUserLeaveOpen) {
    const TFactorCase& c = GetParam();
    // All three globals are replaced for each case, so nothing scripted for an earlier one carries
    // over.
    Environment = c.Env;
    Display = c.Facts;
    DisplayReachable = c.Reachable;
    EXPECT_EQ(LessonScaleFactor(Get, DesignWidth, DesignHeight, Read), c.Factor);
}

INSTANTIATE_TEST_SUITE_P(Environments, TLessonScaleFactor, ::testing::ValuesIn(FactorCases),
                         [](const auto& info) {
                             // The same naming rule as for the screens: "no display named" becomes
                             // no_display_named.
                             std::string name;
                             for (const char* p = info.param.Name; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// A scale the user set is taken as it is: the display is not even asked.
TEST(TLessonScaleFactorDisplay, NotReadWhereTheUserSetTheScale) {
    Environment = {{"DISPLAY", ":0"}, {"QT_SCALE_FACTOR", "2"}};
    // The counter is never reset by the cases above, which raise it as they read the display, so
    // it has to start from zero here.
    DisplayReads = 0;
    EXPECT_EQ(LessonScaleFactor(Get, DesignWidth, DesignHeight, Read), "");
    // An empty factor alone would not prove the point, since a display with no room gives the same
    // result; the count shows that Read was not called.
    EXPECT_EQ(DisplayReads, 0);
}

}  // namespace
