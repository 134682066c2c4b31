// ortex-results: the teacher's table of the lesson's student logs.
#include <QCoreApplication>

#include <unistd.h>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "results/results_cli.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv + 1, argv + argc);
    // Qt SQL loads its drivers through the application object; only the archive needs one.
    std::unique_ptr<QCoreApplication> app;
    for (const std::string& arg : arguments) {
        if (arg == "--") break;
        if (arg == "--archive" || arg.rfind("--archive=", 0) == 0) {
            static int qtArgc = 1;
            static char name[] = "ortex-results";
            static char* qtArgv[] = {name, nullptr};
            app = std::make_unique<QCoreApplication>(qtArgc, qtArgv);
            break;
        }
    }
    std::ios::sync_with_stdio(false);
    return ortex::RunResults(arguments, std::cout, std::cerr, ortex::TerminalWidth(STDOUT_FILENO));
}
