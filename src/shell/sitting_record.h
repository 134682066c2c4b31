// The sitting record: when each lesson in a directory was registered and finished, kept beside its log.
#pragma once

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ortex {

// A hidden file of the lesson directory. The logs themselves stay exactly as they are; the record
// ties each log's bytes to the sitting that wrote them. ASCII, LF line ends:
//
//   ortex-sittings 1
//   <id> TAB <registered> TAB <finished or -> TAB <SHA-256 of the log's bytes>
//
// one line per sitting, oldest first. The id is 32 lower-case hex digits drawn at registration;
// times are local with their offset ("2026-12-21T20:15:03+03:00"); the hash is of the log as the
// sitting last wrote it (the three registration lines until the results are in, then the whole
// log), so a "Test.txt", "Test.exe" or kept "Test-N.exe" finds its sitting by its content.
inline constexpr const char* SittingsFileName = ".ortex-sittings";
inline constexpr std::string_view SittingsHeader = "ortex-sittings 1";

// A reader needs no more of the file than this; the writer keeps the newest MaxSittings lines.
inline constexpr std::size_t MaxSittingsBytes = 64 * 1024;
inline constexpr std::size_t MaxSittings = 200;

struct TSitting {
    std::string Id;          // 32 lower-case hex digits
    std::string Registered;  // ISO 8601 local time with offset
    std::string Finished;    // empty while the sitting has not written its results
    std::string LogSha256;   // 64 lower-case hex digits

    bool operator==(const TSitting&) const = default;
};

// The lines of a record, oldest first. Lenient: a file with another header gives nothing, and a
// line that is not a well-formed sitting is skipped, so one damaged line costs only itself.
std::vector<TSitting> ParseSittings(std::string_view bytes);

// The whole file for these sittings, the newest MaxSittings of them.
std::string FormatSittings(const std::vector<TSitting>& sittings);

// The newest sitting whose log had exactly these bytes, or nullptr.
const TSitting* FindSitting(const std::vector<TSitting>& sittings, std::string_view logBytes);

// SHA-256 of the bytes as 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);

// "2026-12-21T20:15:03+03:00" for the moment `when` in the zone `utcOffsetSeconds` east of UTC.
std::string FormatSittingTime(std::time_t when, long utcOffsetSeconds);

// The same moment in the machine's local time zone.
std::string FormatLocalSittingTime(std::time_t when);

// The moment a record's time stands for (seconds since the epoch, UTC); nullopt when the text is
// not of the form FormatSittingTime writes or names a date that does not exist.
std::optional<std::time_t> ParseSittingTime(std::string_view text);

}  // namespace ortex
