// Keeping the logs read in a database over the terms: an SQLite file, or a PostgreSQL server.
#pragma once

#include <string>
#include <vector>

#include "results/log_scan.h"

namespace ortex {

// Where a PostgreSQL archive is, from an address "postgresql://[user@][host][:port]/[database]"
// with the optional parameters host (a server name or the directory of its socket), port,
// sslmode and connect_timeout. A password is never taken from the address: libpq finds it in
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
    int Added = 0;  // logs new to the archive
    int Known = 0;  // logs the archive already held
    std::string Error;
};

// Adds every log that was read (Ok entries) in one transaction: all of them or, on an error,
// none. A log is known by the SHA-256 of its bytes, so the same file added again, from wherever
// it was copied, is stored once. The table is created when missing. Needs a QCoreApplication.
TArchiveOutcome ArchiveLogs(const std::string& target, const std::vector<TScanEntry>& entries);

}  // namespace ortex
