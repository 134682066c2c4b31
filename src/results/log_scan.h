// Finding and reading the student logs under the files and directories a teacher names.
#pragma once

#include <string>
#include <vector>

#include "shell/log_record.h"

namespace ortex {

struct TScanEntry {
    std::string Path;   // as reached from the named argument; may hold any bytes
    bool Ok = false;
    TLogRecord Record;  // when Ok
    std::string Bytes;  // the file's content when Ok (the archive keys on it)
    std::string Reason; // why it was skipped, in Russian, when not Ok
};

// Reads every argument: a file is read whatever its name; a directory is searched recursively
// for files named as the lesson names its log. Symbolic links are followed, but a directory is
// entered once only (a loop is reported, a second way into the same directory is not), and a
// file reached twice is read once. Only regular files are opened, without waiting (a pipe never
// blocks), and at most MaxLogBytes + 1 of their bytes are read. Directory entries come in byte
// order of their names. Every problem becomes an entry that is not Ok; the scan always goes on.
std::vector<TScanEntry> ScanLogs(const std::vector<std::string>& arguments);

// A system error in Russian, for the teacher's messages.
std::string SystemReason(int error);

}  // namespace ortex
