// The one scale of all the lesson's windows: how many screen pixels draw one pixel of their design.
#pragma once

#include <string>

namespace ortex {

struct TScreenArea {
    int Width = 0;  // in screen pixels: the screen less the desktop's panels
    int Height = 0;
};

// The largest multiple of ScaleStep at which a design of designWidth x designHeight pixels fits
// the area, never below 1 and never below existing (a scale the desktop already applies): a
// scale from elsewhere is never made smaller.
inline constexpr double ScaleStep = 0.25;
double FittingScale(TScreenArea area, int designWidth, int designHeight, double existing = 1);

// What the X display tells of the screen: its available area (the first desktop's work area
// within the screen, else the whole screen) and the desktop's font resolution (Xft.dpi; 0 when
// none is set).
struct TDisplayFacts {
    TScreenArea Available;
    double Dpi = 0;
};

// The facts of the display the environment names (DISPLAY); false when there is none to reach.
bool ReadX11Display(TDisplayFacts& facts);

// The factor the toolkit multiplies the desktop's own scale by (its value for QT_SCALE_FACTOR), or
// an empty text when the lesson adds nothing: where the user set a scale (QT_SCALE_FACTOR,
// QT_SCREEN_SCALE_FACTORS), where the toolkit does not draw on an X display, where the
// desktop's resolution scales the windows as far already. getenv reads the environment.
std::string LessonScaleFactor(const char* (*getenv)(const char*), int designWidth, int designHeight,
                              bool (*readDisplay)(TDisplayFacts&) = ReadX11Display);

}  // namespace ortex
