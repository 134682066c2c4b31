// Keeping the logs read in a database over the terms: an SQLite file, or a PostgreSQL server.
#pragma once

#include <string>
#include <vector>

#include "results/log_scan.h"

namespace ortex {

// Where a PostgreSQL archive is, from an address "postgresql://[user@][host][:port]/[database]"
// with the optional parameters host (a server name or the directory of its socket), port,
// sslmode (one of libpq's six modes) and connect_timeout (seconds). No part may hold a control
// character, and the parameters' values are checked, so nothing in the address can add another
// connection parameter. A password is never taken from the address: libpq finds it in
// ~/.pgpass, the file named by PGPASSFILE or PGPASSWORD, where the command line does not show it.
struct TPgAddress {
    std::string User;
    std::string Host;
    int Port = -1;
    std::string Database;
    std::string Options;  // "sslmode=require;connect_timeout=5", as the driver takes them
};

// True when the archive target names a PostgreSQL server rather than an SQLite file.
bool IsPgAddress(const std::string& target);

// Parses an address; on a fault returns false with the Russian reason in `error`.
bool ParsePgAddress(const std::string& address, TPgAddress& pg, std::string& error);

struct TArchiveOutcome {
    bool Ok = false;
    int Added = 0;     // logs new to the archive
    int Known = 0;     // logs the archive already held
    int Replaced = 0;  // finished sittings that took the place of their registration-only row
    std::string Error;
};

// Adds every log that was read (Ok entries) in one transaction: all of them or, on an error,
// none. A log with a sitting is known by the sitting's id: the same sitting collected again is one
// row, a retake is another even with the same numbers, and a finished sitting replaces its own
// registration-only row. A log without a sitting is known by the SHA-256 of its bytes: the same
// file added again, from wherever it was copied, is stored once, and so is a copy of a log the
// archive holds under its sitting. The table is created only when it is missing and the role may
// create it; a table of the form before sittings is brought to the present form, its rows kept.
// Needs INSERT, SELECT and UPDATE on the table. An SQLite file is created readable by its owner
// only. Needs a QCoreApplication.
TArchiveOutcome ArchiveLogs(const std::string& target, const std::vector<TScanEntry>& entries);

// The SQL that creates the archive's table and index in "postgresql" or "sqlite", with the grants
// a teacher's role needs as a comment; empty for another name.
std::string ArchiveSchema(const std::string& engine);

}  // namespace ortex
