// The launcher's configuration file: lines "key = value", read as data.
#include "launcher/launcher_config.h"

#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/system_errors.h"

namespace ortex {

namespace {

// The carriage return is among the blanks, so files with CRLF line ends parse too. An all-blank
// text returns early, because substr from npos would throw. For "  mode " first is 2 and the last
// non-blank is 5, so 4 characters are kept.
std::string Trimmed(const std::string& text) {
    const char* blanks = " \t\r\f\v";
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool HasControlCharacter(const std::string& text) {
    // Read as unsigned: with a signed char the bytes of UTF-8 Cyrillic would be negative, fall
    // below 0x20 and be refused.
    for (const unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return true;
    }
    return false;
}

// "/srv/ortex/" and "/srv/ortex" are one base; "/" stays "/".
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// Only whole components count: "/srv/../x" splits into "", "srv", ".." and "x" and is caught,
// while "/srv/.ortex" and "/srv/a..b" pass.
bool HasDotComponent(const std::string& path) {
    std::istringstream parts(path);
    std::string part;
    while (std::getline(parts, part, '/')) {
        if (part == "." || part == "..") return true;
    }
    return false;
}

}  // namespace

// Faults within one line are thrown as the lines are read. The rules that tie group, base and mode
// together wait until the end, so the order of the parameters in the file does not matter.
TLauncherConfig ParseLauncherConfig(const std::string& text, const std::string& path) {
    TLauncherConfig config;
    std::map<std::string, int> seen;
    std::istringstream lines(text);
    std::string raw;
    int number = 0;
    const std::string file = "«" + path + "»";
    while (std::getline(lines, raw)) {
        ++number;
        const std::string line = Trimmed(raw);
        if (line.empty() || line.front() == '#') continue;
        const std::string where = file + ", строка " + std::to_string(number) + ": ";
        // The first "=" splits the line, so later ones belong to the value: "base = /srv/a=b"
        // gives "/srv/a=b".
        const auto equals = line.find('=');
        if (equals == std::string::npos) throw TLaunchError(where + "ожидается «параметр = значение»");
        const std::string key = Trimmed(line.substr(0, equals));
        const std::string value = Trimmed(line.substr(equals + 1));
        if (key != "base" && key != "mode" && key != "group") {
            throw TLaunchError(where + "неизвестный параметр «" + key + "» (известны base, mode и group)");
        }
        if (const auto earlier = seen.find(key); earlier != seen.end()) {
            throw TLaunchError(where + "параметр «" + key + "» уже задан в строке " +
                               std::to_string(earlier->second));
        }
        // The line number serves both the duplicate message and the checks after the loop, which
        // name the line of group or mode.
        seen[key] = number;
        if (value.empty()) throw TLaunchError(where + "у параметра «" + key + "» нет значения");
        // A "#" after the value would otherwise become part of a path or a group name.
        if (value.find('#') != std::string::npos) {
            throw TLaunchError(where + "комментарий пишется на отдельной строке, начиная с «#»");
        }
        // Blanks at the ends are already trimmed, so a tab is refused only inside the value.
        if (HasControlCharacter(value)) throw TLaunchError(where + "в значении есть управляющие символы");
        if (key == "base") {
            // The value is known not to be empty here, so front() is valid.
            if (value.front() != '/') {
                throw TLaunchError(where + "базовый каталог «" + value + "» должен быть абсолютным путём");
            }
            if (HasDotComponent(value)) {
                throw TLaunchError(where + "базовый каталог «" + value + "» не должен содержать «.» и «..»");
            }
            config.Base = WithoutTrailingSlashes(value);
        } else if (key == "mode") {
            // One leading zero is dropped from a four-character value: "0750" and "750" are the
            // same, "00750" is refused. Matching whole strings keeps out modes that let group or
            // others write.
            const std::string digits = value.size() == 4 && value.front() == '0' ? value.substr(1) : value;
            if (digits == "700")
                config.Mode = 0700;
            else if (digits == "750")
                config.Mode = 0750;
            else if (digits == "755")
                config.Mode = 0755;
            else
                throw TLaunchError(where + "mode — одно из 0700, 0750, 0755, а не «" + value + "»");
        } else {
            config.Group = value;
        }
    }
    if (!config.Group.empty()) {
        const std::string where = file + ", строка " + std::to_string(seen["group"]) + ": ";
        if (config.Base.empty()) {
            throw TLaunchError(where + "группа преподавателей задаётся вместе с общим каталогом base");
        }
        // The default 0700 would shut the group out, so a file that names a group but no mode gets
        // 0750.
        if (!seen.contains("mode")) config.Mode = 0750;
        // 0050 is the group's read and search bits: 0750 & 0050 is 0050, but 0700 & 0050 is 0.
        // Only a mode written in the file can fail here, so seen["mode"] holds its line.
        if ((config.Mode & 0050) != 0050) {
            throw TLaunchError(file + ", строка " + std::to_string(seen["mode"]) +
                               ": mode 0700 закрывает каталог от группы «" + config.Group +
                               "»: нужен 0750 или 0755");
        }
    }
    return config;
}

TLauncherConfig ReadLauncherConfig(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        // Only a missing file means the defaults. Any other error, such as a denied search of a
        // directory, is reported, so that a configured shared base is not silently ignored.
        if (errno == ENOENT) return {};
        throw TLaunchError("файл настроек «" + path + "» не читается: " + SystemErrorText(errno));
    }
    std::ifstream in(path, std::ios::binary);
    // On Linux a directory can be opened for reading, so the file type is tested as well as the
    // stream. stat follows links, so a link to a regular file is accepted.
    if (!S_ISREG(info.st_mode) || !in) throw TLaunchError("файл настроек «" + path + "» не читается");
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) throw TLaunchError("файл настроек «" + path + "» не читается");
    return ParseLauncherConfig(text.str(), path);
}

// The modes allowed are writable by the owner alone, so the files and directories the lesson makes
// are as readable as its directory and writable by the student only.
unsigned LessonUmask(unsigned mode) { return 0777 & ~mode; }

// The leading dot rules out ".", ".." and hidden names, a leading "-" could be taken for an option
// by a command, and a "/" would reach beyond one directory. The empty test must come first,
// because front() needs a character.
bool IsDirectoryName(const std::string& name) {
    return !name.empty() && name.front() != '.' && name.front() != '-' &&
           name.find('/') == std::string::npos && !HasControlCharacter(name);
}

std::string ShellQuoted(const std::string& text) {
    // Text made only of these characters means the same to the shell without quotes, so ordinary
    // paths stay readable in the message.
    if (text.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/._-+:@%,=") ==
        std::string::npos) {
        return text;
    }
    std::string quoted = "'";
    // Nothing can be escaped inside single quotes, so each quote closes the string, adds an
    // escaped quote and opens it again: it's becomes 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace ortex
