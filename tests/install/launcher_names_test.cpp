// What the launcher takes as a lesson directory's name, and the commands it shows the administrator,
// which must paste into a shell as the one path they name.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "launcher/launcher_config.h"

namespace ortex {
namespace {

TEST(LauncherNames, OnlyASingleOrdinaryNameIsADirectoryName) {
    const struct {
        const char* Name;
        bool Accepted;
    } cases[] = {{"ivanov", true}, {"ivanov.p", true},   {"Иванов", true},   {"", false},
                 {".", false},     {"..", false},        {".hidden", false}, {"-rf", false},
                 {"a/b", false},   {"../../etc", false}, {"a\nb", false},    {"a\tb", false}};
    for (const auto& c : cases) EXPECT_EQ(IsDirectoryName(c.Name), c.Accepted) << c.Name;
}

// The quoted text, given to a shell, comes back as the text itself, and nothing else runs.
TEST(LauncherNames, AQuotedPathReadsBackAsItselfInAShell) {
    const char* paths[] = {"/srv/ortex",   "/srv/lab share", "/srv/it's", "/srv/$(touch x)", "/srv/`id`",
                           "/srv/a;b|c&d", "/srv/класс",     "/srv/*",    "/srv/\"q\""};
    for (const char* path : paths) {
        const std::string command = "printf '%s' " + ShellQuoted(path);
        FILE* shell = ::popen(command.c_str(), "r");
        ASSERT_NE(shell, nullptr);
        std::string echoed;
        char buffer[256];
        while (const size_t n = std::fread(buffer, 1, sizeof buffer, shell)) echoed.append(buffer, n);
        EXPECT_EQ(::pclose(shell), 0) << path;
        EXPECT_EQ(echoed, path);
    }
}

}  // namespace
}  // namespace ortex
