// The sitting record's lines read and written, its hash and its times.
#include "shell/sitting_record.h"

#include <array>
#include <cstdint>
#include <cstdio>

namespace ortex {

namespace {

// Upper-case digits are refused because FindSitting compares hashes as text, and Sha256Hex writes
// only lower case.
bool IsLowerHex(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (const char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

// Empty fields are kept, so the number of fields is the number of tabs plus one: "a", two tabs and
// "b" give three. The fields are views into line and must not outlive its bytes.
std::vector<std::string_view> SplitTabs(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

std::optional<TSitting> ParseLine(std::string_view line) {
    const std::vector<std::string_view> fields = SplitTabs(line);
    if (fields.size() != 4) return std::nullopt;
    // The "-" of an unfinished sitting becomes an empty Finished here, and FormatSittings turns it
    // back.
    TSitting sitting{std::string(fields[0]), std::string(fields[1]),
                     fields[2] == "-" ? std::string() : std::string(fields[2]), std::string(fields[3])};
    if (!IsLowerHex(sitting.Id, 32) || !IsLowerHex(sitting.LogSha256, 64)) return std::nullopt;
    // The times are parsed only to check them; the sitting keeps the original text, so rewriting
    // the record does not alter it.
    if (!ParseSittingTime(sitting.Registered)) return std::nullopt;
    if (!sitting.Finished.empty() && !ParseSittingTime(sitting.Finished)) return std::nullopt;
    return sitting;
}

// Days from 1970-01-01 to a civil date of the proleptic Gregorian calendar.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // Years are counted from March, so January and February belong to the year before and a leap
    // day falls at the year's end.
    y -= m <= 2;
    // Division truncates toward zero; taking off 399 first makes it round down for negative years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, from 0: 1 March gives 0, 1 April gives 31 and 1 January gives
    // 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days, and 719468 is the day number of 1970-01-01 counted from
    // 0000-03-01. For that date era is 4 and doe is 135080, so 584388 + 135080 - 719468 gives 0.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

// The inverse of DaysFromCivil. Day 0 gives era 4, yoe 369, doy 306 and mp 10, which is 1 January,
// and the year is raised from 1969 to 1970.
void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d) {
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far before dividing, so the last day of a leap year does
    // not spill into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
}

// Does no bounds check: the caller must know that at + count lies within text. On failure value
// may hold the digits read so far.
bool Digits(std::string_view text, std::size_t at, std::size_t count, unsigned& value) {
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return true;
}

// SHA-256 as FIPS 180-4 defines it.
class TSha256 {
public:
    void Add(std::string_view bytes) {
        for (const char c : bytes) {
            FBlock[FFill++] = static_cast<uint8_t>(c);
            // Compress resets FFill, so between calls it stays below 64 and there is room for at
            // least one more byte.
            if (FFill == 64) Compress();
        }
        FLength += bytes.size();
    }

    // Pads and compresses the object's own state, so it can be called once, after the last Add.
    std::string HexDigest() {
        const uint64_t bits = FLength * 8;
        FBlock[FFill++] = 0x80;
        // The length needs the last eight bytes of a block. With 55 bytes pending the marker makes
        // 56 and it still fits; with 56 it makes 57, so this block is filled with zeros and the
        // length goes into another.
        if (FFill > 56) {
            while (FFill < 64) FBlock[FFill++] = 0;
            Compress();
        }
        while (FFill < 56) FBlock[FFill++] = 0;
        // The bit length is stored with its highest byte first, as the algorithm requires.
        for (int i = 7; i >= 0; --i) FBlock[FFill++] = static_cast<uint8_t>(bits >> (i * 8));
        Compress();
        static const char* const Hex = "0123456789abcdef";
        std::string text;
        for (const uint32_t word : FState) {
            // Going nibble by nibble from the top keeps leading zeros, so eight words give exactly
            // 64 digits.
            for (int shift = 28; shift >= 0; shift -= 4) text += Hex[(word >> shift) & 15];
        }
        return text;
    }

private:
    // n must be from 1 to 31; with 0 the left shift would be by 32, which is undefined.
    static uint32_t Rotr(uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

    void Compress() {
        static constexpr std::array<uint32_t, 64> K = {
            0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
            0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
            0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
            0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
            0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
            0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
            0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
            0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};
        std::array<uint32_t, 64> w{};
        for (int i = 0; i < 16; ++i) {
            // Words are assembled with the highest byte first, independent of the machine's byte
            // order. The widening to uint32_t keeps the shift by 24 out of signed int.
            w[i] = (uint32_t{FBlock[i * 4]} << 24) | (uint32_t{FBlock[i * 4 + 1]} << 16) |
                   (uint32_t{FBlock[i * 4 + 2]} << 8) | uint32_t{FBlock[i * 4 + 3]};
        }
        // Stretches the 16 words of the block to 64; the sums rely on unsigned arithmetic wrapping
        // at 32 bits.
        for (int i = 16; i < 64; ++i) {
            const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
            const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
            w[i] = w[i - 16] + s0 + w[i - 7] + s1;
        }
        std::array<uint32_t, 8> v = FState;
        for (int i = 0; i < 64; ++i) {
            const uint32_t s1 = Rotr(v[4], 6) ^ Rotr(v[4], 11) ^ Rotr(v[4], 25);
            const uint32_t ch = (v[4] & v[5]) ^ (~v[4] & v[6]);
            const uint32_t t1 = v[7] + s1 + ch + K[i] + w[i];
            const uint32_t s0 = Rotr(v[0], 2) ^ Rotr(v[0], 13) ^ Rotr(v[0], 22);
            const uint32_t maj = (v[0] & v[1]) ^ (v[0] & v[2]) ^ (v[1] & v[2]);
            const uint32_t t2 = s0 + maj;
            // The whole list is computed from the old v before it is assigned, so the values can
            // move along one place without a temporary.
            v = {t1 + t2, v[0], v[1], v[2], v[3] + t1, v[4], v[5], v[6]};
        }
        // Adding to the previous state, instead of replacing it, chains each block to those before
        // it.
        for (int i = 0; i < 8; ++i) FState[i] += v[i];
        FFill = 0;
    }

    std::array<uint32_t, 8> FState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                      0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<uint8_t, 64> FBlock{};
    std::size_t FFill = 0;
    uint64_t FLength = 0;
};

}  // namespace

std::vector<TSitting> ParseSittings(std::string_view bytes) {
    std::vector<TSitting> sittings;
    // A record of MaxSittings lines fits well within the limit: a line takes at most 32 + 25 + 25
    // + 64 digits and signs plus four separators, 150 bytes, so 200 lines take 30000.
    if (bytes.size() > MaxSittingsBytes) bytes = bytes.substr(0, MaxSittingsBytes);
    const std::size_t firstEnd = bytes.find('\n');
    // The header must match to the byte, so one ending in CR LF also gives an empty list.
    if (firstEnd == std::string_view::npos || bytes.substr(0, firstEnd) != SittingsHeader) return sittings;
    std::size_t start = firstEnd + 1;
    while (start < bytes.size()) {
        const std::size_t end = bytes.find('\n', start);
        // A last line without its LF was cut short by a crash or by the read limit.
        if (end == std::string_view::npos) break;
        if (auto sitting = ParseLine(bytes.substr(start, end - start)))
            sittings.push_back(std::move(*sitting));
        start = end + 1;
    }
    return sittings;
}

std::string FormatSittings(const std::vector<TSitting>& sittings) {
    std::string text(SittingsHeader);
    text += '\n';
    // Sittings are oldest first, so the surplus is dropped from the front: of 205, writing starts
    // at index 5.
    const std::size_t first = sittings.size() > MaxSittings ? sittings.size() - MaxSittings : 0;
    for (std::size_t i = first; i < sittings.size(); ++i) {
        const TSitting& s = sittings[i];
        text += s.Id + '\t' + s.Registered + '\t' + (s.Finished.empty() ? "-" : s.Finished) + '\t' +
                s.LogSha256 + '\n';
    }
    return text;
}

const TSitting* FindSitting(const std::vector<TSitting>& sittings, std::string_view logBytes) {
    const std::string hash = Sha256Hex(logBytes);
    // Searches from the newest end, since two sittings registered with the same texts can have
    // logs with identical bytes. The pointer returned refers into the caller's vector and lasts
    // only while that is unchanged.
    for (auto it = sittings.rbegin(); it != sittings.rend(); ++it) {
        if (it->LogSha256 == hash) return &*it;
    }
    return nullptr;
}

std::string Sha256Hex(std::string_view bytes) {
    TSha256 hash;
    hash.Add(bytes);
    return hash.HexDigest();
}

std::string FormatSittingTime(std::time_t when, long utcOffsetSeconds) {
    // Shifting by the offset first lets the plain day and time split below yield local clock
    // values.
    const long long local = static_cast<long long>(when) + utcOffsetSeconds;
    long long days = local / 86400;
    long long secs = local % 86400;
    // The remainder is negative before 1970: -1 gives day 0 and -1 seconds, corrected to day -1
    // and 86399, which is 1969-12-31 23:59:59.
    if (secs < 0) {
        secs += 86400;
        --days;
    }
    long long y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(days, y, m, d);
    // The sign is printed on its own, so hours and minutes are taken from the absolute value:
    // -12600 becomes "-03:30".
    const long offset = utcOffsetSeconds < 0 ? -utcOffsetSeconds : utcOffsetSeconds;
    char text[40];
    std::snprintf(text, sizeof text, "%04lld-%02u-%02uT%02lld:%02lld:%02lld%c%02ld:%02ld", y, m, d,
                  secs / 3600, secs / 60 % 60, secs % 60, utcOffsetSeconds < 0 ? '-' : '+', offset / 3600,
                  offset / 60 % 60);
    return text;
}

std::string FormatLocalSittingTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    // tm_gmtoff is the offset in force at that moment, daylight saving included, not the one in
    // force now.
    return FormatSittingTime(when, local.tm_gmtoff);
}

std::optional<std::time_t> ParseSittingTime(std::string_view text) {
    // YYYY-MM-DDTHH:MM:SS+HH:MM
    if (text.size() != 25 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' ||
        text[16] != ':' || (text[19] != '+' && text[19] != '-') || text[22] != ':') {
        // The length test comes first in the condition, which makes the fixed positions here and
        // in the Digits calls valid.
        return std::nullopt;
    }
    unsigned y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, oh = 0, om = 0;
    if (!Digits(text, 0, 4, y) || !Digits(text, 5, 2, mo) || !Digits(text, 8, 2, d) ||
        !Digits(text, 11, 2, h) || !Digits(text, 14, 2, mi) || !Digits(text, 17, 2, s) ||
        !Digits(text, 20, 2, oh) || !Digits(text, 23, 2, om)) {
        return std::nullopt;
    }
    // The day's upper limit has to wait until the month is known to be a valid index into
    // MonthDays.
    if (mo < 1 || mo > 12 || d < 1 || h > 23 || mi > 59 || s > 59 || oh > 14 || om > 59) return std::nullopt;
    static constexpr unsigned MonthDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    // The table allows 29 days for February, so 29 February is checked separately: 2024 passes,
    // 2023 does not.
    if (d > MonthDays[mo - 1] || (mo == 2 && d == 29 && !leap)) return std::nullopt;
    const long offset = static_cast<long>(oh * 3600 + om * 60) * (text[19] == '-' ? -1 : 1);
    const long long local = DaysFromCivil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s;
    // Local time is ahead of UTC by the offset, so it is subtracted: "1970-01-01T03:00:00+03:00"
    // gives 10800 - 10800, the epoch itself.
    return static_cast<std::time_t>(local - offset);
}

}  // namespace ortex
