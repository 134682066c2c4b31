// Reading the launcher's base from its configuration.
#include "teacher/teacher_places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "launcher/launcher_config.h"

namespace ortex {

namespace {

// The configuration is a few lines; a larger or unusual file is not read whole.
std::string ReadSmallFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return {};
    std::string text;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || text.size() > 64 * 1024) break;
            text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return text;
}

}  // namespace

std::string LauncherBase(std::string_view configText) {
    // The launcher's own reader: a configuration the launcher refuses names no base for it either.
    try {
        const std::string base = ParseLauncherConfig(std::string(configText), "launcher.conf").Base;
        return !base.empty() && base[0] == '/' ? base : std::string();
    } catch (const TLaunchError&) {
        return {};
    }
}

std::string DefaultClassFolder(const std::string& configPath, const std::string& dataHome,
                               const std::string& user) {
    const std::string base = LauncherBase(ReadSmallFile(configPath));
    if (!base.empty()) return base;
    return dataHome + "/ortex/" + user;
}

}  // namespace ortex
