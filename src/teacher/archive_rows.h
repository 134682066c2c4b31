// The class table read back from an archive of logs (an SQLite file or a PostgreSQL database).
#pragma once

#include <string>

#include "teacher/class_rows.h"

namespace ortex {

// The archive's logs as rows (their sittings unknown, the path the file they were archived from)
// and the rows it holds that are not logs, with the reason. An SQLite file is opened read-only,
// so that a mistyped name is never created and nothing in the archive is changed. Needs a
// QCoreApplication. On a fault Ok is false and Error says why, in Russian.
struct TArchiveRead {
    bool Ok = false;
    TClassScan Scan;
    std::string Error;
};
TArchiveRead ReadArchive(const std::string& target);

}  // namespace ortex
