// The two bases of content paths and the joining of content names to them.
#pragma once

#include <string>

namespace ortex {

// The directory of the program file, with a trailing "/".
std::string ExeDir();
// The current directory at the moment of the call, without a trailing "/".
std::string WorkDir();

// Joins a base and a content name as written; every backslash of the name becomes "/", while the
// base is used as it is (a backslash there is part of a directory's name).
// ContentPath(ExeDir(), "html\\Vved.htm"), ContentPath(WorkDir(), "\\HTML\\24.htm").
std::string ContentPath(const std::string& base, const std::string& name);

// Convenience forms of the two joins above.
std::string ExePath(const std::string& name);
std::string WorkPath(const std::string& name);

}  // namespace ortex
