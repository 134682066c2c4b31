// The one scale of all the lesson's windows: how many screen pixels draw one pixel of their design.
#include "platform/display_scale.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace ortex {

double FittingScale(TScreenArea area, int designWidth, int designHeight, double existing) {
    double fit = 1;
    if (designWidth > 0 && designHeight > 0 && area.Width > 0 && area.Height > 0) {
        const double room = std::min(static_cast<double>(area.Width) / designWidth,
                                     static_cast<double>(area.Height) / designHeight);
        // A hair of tolerance so that a design that fits exactly is not lost to rounding.
        fit = std::floor(room / ScaleStep + 1e-9) * ScaleStep;
    }
    return std::max({fit, 1.0, existing});
}

namespace {

std::string_view PropertyText(xcb_connection_t* connection, xcb_window_t window, const char* name,
                              xcb_get_property_reply_t*& reply, xcb_atom_t type, uint32_t longs) {
    reply = nullptr;
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    if (atom == nullptr) return {};
    const xcb_atom_t id = atom->atom;
    std::free(atom);
    if (id == XCB_ATOM_NONE) return {};
    reply = xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, id, type, 0, longs),
                                   nullptr);
    if (reply == nullptr) return {};
    return {static_cast<const char*>(xcb_get_property_value(reply)),
            static_cast<size_t>(xcb_get_property_value_length(reply))};
}

// Xft.dpi from the resource database the desktop keeps on the root window ("Xft.dpi:\t120\n").
double XftDpi(std::string_view resources) {
    size_t at = 0;
    while (at < resources.size()) {
        size_t end = resources.find('\n', at);
        if (end == std::string_view::npos) end = resources.size();
        std::string_view line = resources.substr(at, end - at);
        at = end + 1;
        constexpr std::string_view key = "Xft.dpi:";
        if (line.substr(0, key.size()) != key) continue;
        const std::string value(line.substr(key.size()));
        char* stop = nullptr;
        const double dpi = std::strtod(value.c_str(), &stop);
        if (stop != value.c_str() && std::isfinite(dpi) && dpi > 0 && dpi < 10000) return dpi;
    }
    return 0;
}

}  // namespace

bool ReadX11Display(TDisplayFacts& facts) {
    int number = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &number);
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        if (connection != nullptr) xcb_disconnect(connection);
        return false;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < number && screens.rem > 0; ++i) xcb_screen_next(&screens);
    if (screens.rem == 0) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_screen_t* screen = screens.data;
    int width = screen->width_in_pixels, height = screen->height_in_pixels;
    xcb_get_property_reply_t* reply = nullptr;
    // x, y, width, height of each virtual desktop; the first one is the lesson's.
    const std::string_view area =
        PropertyText(connection, screen->root, "_NET_WORKAREA", reply, XCB_ATOM_CARDINAL, 4);
    if (reply != nullptr && reply->format == 32 && area.size() >= 16) {
        uint32_t values[4];
        std::memcpy(values, area.data(), sizeof values);
        const int x0 = std::max(0, static_cast<int>(values[0]));
        const int y0 = std::max(0, static_cast<int>(values[1]));
        const int x1 = std::min(width, static_cast<int>(values[0] + values[2]));
        const int y1 = std::min(height, static_cast<int>(values[1] + values[3]));
        if (x1 > x0 && y1 > y0) width = x1 - x0, height = y1 - y0;
    }
    std::free(reply);
    facts.Available = {width, height};
    const std::string_view resources =
        PropertyText(connection, screen->root, "RESOURCE_MANAGER", reply, XCB_ATOM_STRING, 1 << 16);
    facts.Dpi = reply != nullptr && reply->format == 8 ? XftDpi(resources) : 0;
    std::free(reply);
    xcb_disconnect(connection);
    return true;
}

std::string LessonScaleFactor(const char* (*getenv)(const char*), int designWidth, int designHeight,
                              bool (*readDisplay)(TDisplayFacts&)) {
    const auto set = [getenv](const char* name) {
        const char* value = getenv(name);
        return value != nullptr && *value != '\0';
    };
    // The user's own scale, for every screen or screen by screen, is the user's.
    if (set("QT_SCALE_FACTOR") || set("QT_SCREEN_SCALE_FACTORS")) return {};
    // Only on an X display: elsewhere (a Wayland compositor, the offscreen platform of the tests)
    // the platform scales the windows itself or nobody looks at them.
    const char* platform = getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0') {
        if (std::string_view(platform).substr(0, 3) != "xcb") return {};
    } else {
        const char* session = getenv("XDG_SESSION_TYPE");
        if (session != nullptr && std::string_view(session) == "wayland") return {};
    }
    if (!set("DISPLAY")) return {};
    TDisplayFacts facts;
    if (!readDisplay(facts)) return {};
    // The toolkit scales by the desktop's resolution itself (96 dots per inch is 1).
    const double desktop = facts.Dpi > 0 ? std::max(1.0, facts.Dpi / 96) : 1.0;
    const double scale = FittingScale(facts.Available, designWidth, designHeight, desktop);
    if (scale <= desktop + 1e-9) return {};
    // With a point whatever the locale: the toolkit reads the factor as C does.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, scale / desktop);
    return std::string(text, written.ptr);
}

}  // namespace ortex
