// The two bases of content paths and the joining of content names to them.
#include "platform/paths.h"

#include <unistd.h>

#include <climits>
#include <vector>

namespace ortex {

std::string ExeDir() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t len = readlink("/proc/self/exe", buffer.data(), PATH_MAX);
    if (len <= 0) return "./";
    std::string path(buffer.data(), static_cast<size_t>(len));
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string WorkDir() {
    std::vector<char> buffer(PATH_MAX + 1);
    if (getcwd(buffer.data(), buffer.size()) == nullptr) return ".";
    std::string dir(buffer.data());
    // The root directory is the one case where the current directory ends in a separator.
    if (dir == "/") return "";
    return dir;
}

std::string ContentPath(const std::string& base, const std::string& name) {
    // The base is a directory of this system, where a backslash is an ordinary character of a
    // file name; only the stored names use it as their separator.
    std::string joined = base;
    joined.reserve(base.size() + name.size());
    for (const char c : name) joined += c == '\\' ? '/' : c;
    return joined;
}

std::string ExePath(const std::string& name) { return ContentPath(ExeDir(), name); }
std::string WorkPath(const std::string& name) { return ContentPath(WorkDir(), name); }

}  // namespace ortex
