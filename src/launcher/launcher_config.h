// The launcher's configuration file: lines "key = value", read as data.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace ortex {

// A fault the launcher reports to the student and stops at; the text is Russian.
class TLaunchError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct TLauncherConfig {
    // The shared base of lesson directories; empty: the user's own data directory.
    std::string Base;
    // Rights of the lesson directory; the lesson's files get the same read rights.
    unsigned Mode = 0700;
    // The teachers' group that reads every lesson directory of the shared base; empty: none.
    std::string Group;
};

// Parses the file's text; path only names the file in messages. Throws TLaunchError naming the
// line of the first fault.
TLauncherConfig ParseLauncherConfig(const std::string& text, const std::string& path);

// Reads and parses the file; a missing file is the default configuration.
TLauncherConfig ReadLauncherConfig(const std::string& path);

// The umask that gives the lesson's files the read rights of the directory's mode.
unsigned LessonUmask(unsigned mode);

// True when name can be used as one directory name inside the base.
bool IsDirectoryName(const std::string& name);

// A path quoted for a shell command line shown to the administrator.
std::string ShellQuoted(const std::string& text);

}  // namespace ortex
