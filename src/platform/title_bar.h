// The height of the title bar that a window without title-bar buttons draws itself; Qt-free, so
// that the desktop tests can find the controls beneath it.
#pragma once

namespace ortex {

constexpr int DrawnTitleBarHeight = 24;

}  // namespace ortex
