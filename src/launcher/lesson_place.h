// Where a student's lesson runs: the checks of the shared base and the choice of the student's
// own directory in it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace ortex {

// The teachers' group that reads every lesson directory of a shared base.
struct TTeachers {
    std::string Name;
    gid_t Gid = 0;
};

// Checks a shared base, given by a descriptor of it: students may create their directories in it
// and no one may remove another's (sticky); with teachers, what is created in it gets their group
// (setgid) and they may list it. Throws TLaunchError saying what is wrong and the command that
// mends it.
void CheckSharedBase(int baseFd, const std::string& base, const std::optional<TTeachers>& teachers);

struct TLessonDirectory {
    int Fd = -1;       // open, the caller's to close
    std::string Path;  // for messages
    // The first name found taken by someone else, when the student got another one; else empty.
    std::string Taken;
};

// Opens the student's own lesson directory in the base, creating it with mode when there is none.
// It is <user> or, where that name is taken by someone else (a directory of another owner, a
// file, a link, anything that is not the student's own directory), the first of <user>.2,
// <user>.3, ... that is the student's own or still free. With teachers, the directory must
// carry their group and the setgid bit and be readable by them.
TLessonDirectory OpenLessonDirectory(int baseFd, const std::string& base, const std::string& user, uid_t uid,
                                     unsigned mode, const std::optional<TTeachers>& teachers);

// Lays out a fresh copy of the content directory part (e.g. "HTML") in the current directory.
// The new copy replaces the old one in one step, so a lesson already reading it never finds it
// missing; nothing else in the directory is touched.
void LayOutContent(const std::string& content, const std::string& part, const std::string& lessonPath);

}  // namespace ortex
