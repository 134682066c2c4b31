// Reading the launcher's base from its configuration.
#include "teacher/teacher_places.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace ortex {

namespace {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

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
    std::string base;
    while (!configText.empty()) {
        const auto end = configText.find('\n');
        const std::string_view line = Trim(configText.substr(0, end));
        configText = end == std::string_view::npos ? std::string_view() : configText.substr(end + 1);
        if (line.empty() || line[0] == '#') continue;
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        if (Trim(line.substr(0, equals)) == "base") base = std::string(Trim(line.substr(equals + 1)));
    }
    // The launcher takes only an absolute base.
    return !base.empty() && base[0] == '/' ? base : std::string();
}

std::string DefaultClassFolder(const std::string& configPath, const std::string& dataHome,
                               const std::string& user) {
    const std::string base = LauncherBase(ReadSmallFile(configPath));
    if (!base.empty()) return base;
    return dataHome + "/ortex/" + user;
}

}  // namespace ortex
