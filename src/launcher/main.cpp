// The launcher the desktop entry starts: gives the student a lesson directory of their own, lays
// the course content out in it afresh and runs the lesson program there, where it writes its log.
// Its messages reach the student in any locale: on the terminal and in the program's own error box.
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "launcher/launcher_config.h"
#include "launcher/lesson_place.h"
#include "platform/message_boxes.h"
#include "platform/qt_texts.h"
#include "platform/system_errors.h"
#include "shell/student_log.h"

namespace {

using namespace ortex;

constexpr int ExitFailure = 1;
constexpr int ExitUsage = 2;

const char* const HelpText =
    "Использование: ortex [--help | --version]\n"
    "\n"
    "Запускает лабораторное занятие «Изучение гибкого мультиплексора»: выбирает каталог урока\n"
    "пользователя (<база>/<имя пользователя>), раскладывает в нём свежую копию содержимого урока\n"
    "(HTML/ и Рисунки/) и запускает программу урока; журнал Test.txt (Test.exe) пишется туда же.\n"
    "База и группа преподавателей задаются в " ORTEX_LAUNCHER_CONFIG_NAME
    ";\n"
    "без настроек база — ~/.local/share/ortex. Подробно: man ortex.\n"
    "\n"
    "  --help     показать эту справку и выйти\n"
    "  --version  показать версию и выйти\n";

// The directory of the launcher's own file: the program, the content and the configuration lie
// at fixed places relative to it, so an installation into any root works as a whole.
std::string OwnDirectory() {
    std::string path(4096, '\0');
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size()) {
        throw TLaunchError("не удаётся узнать, где установлена программа запуска");
    }
    path.resize(static_cast<size_t>(length));
    return path.substr(0, path.rfind('/'));
}

enum class TDisplay { None, X, Other };

// The lesson's windows need a display: the X server named by DISPLAY, unless a Qt platform other
// than X is chosen (such as offscreen, where nobody sees a window).
TDisplay FindDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform != nullptr && *platform != '\0' && std::strncmp(platform, "xcb", 3) != 0)
        return TDisplay::Other;
    if (const char* display = std::getenv("DISPLAY"); display == nullptr || *display == '\0')
        return TDisplay::None;
    // A busy X server drops some of many connections made at once; a second try a moment later
    // gets through.
    for (int attempt = 0; attempt < 5; ++attempt) {
        if (attempt > 0) ::usleep(100'000);
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        const int error = xcb_connection_has_error(connection);
        xcb_disconnect(connection);
        if (error == 0) return TDisplay::X;
        if (error != XCB_CONN_ERROR) break;
    }
    return TDisplay::None;
}

int Refuse(int argc, char** argv, const std::string& message) {
    std::fprintf(stderr, "ortex: %s\n", message.c_str());
    // Started from the desktop there is no terminal to read the reason in. The box is the
    // program's own, so it reads the same in every locale.
    if (FindDisplay() == TDisplay::X) {
        QApplication application(argc, argv);
        InstallRussianQtTexts();
        ShowErrorBox(QString::fromStdString(message));
    }
    return ExitFailure;
}

std::string UserDataBase() {
    if (const char* data = std::getenv("XDG_DATA_HOME"); data != nullptr && data[0] == '/') {
        return std::string(data) + "/ortex";
    }
    std::string home;
    if (const char* value = std::getenv("HOME"); value != nullptr && value[0] == '/') home = value;
    if (home.empty()) {
        if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir[0] == '/') {
            home = entry->pw_dir;
        }
    }
    if (home.empty()) throw TLaunchError("не удаётся узнать домашний каталог пользователя");
    return home + "/.local/share/ortex";
}

// Creates the user's own base and the directories above it, private to the user.
void MakePrivateBase(const std::string& base) {
    for (size_t slash = base.find('/', 1);; slash = base.find('/', slash + 1)) {
        const std::string prefix = base.substr(0, slash);
        if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            throw TLaunchError("не удаётся создать каталог «" + prefix + "»: " + SystemErrorText(errno));
        }
        if (slash == std::string::npos) break;
    }
}

[[noreturn]] void Launch(const std::string& own) {
    const auto place = [&own](const char* relative) {
        return (std::filesystem::path(own) / relative).lexically_normal().string();
    };
    const std::string configPath = place(ORTEX_LAUNCHER_CONFIG);
    const std::string program = place(ORTEX_LAUNCHER_PROGRAM);
    const std::string content = place(ORTEX_LAUNCHER_CONTENT);
    const TLauncherConfig config = ReadLauncherConfig(configPath);
    // The lesson writes its files with 0666 less the umask: as readable as its directory,
    // whatever umask the student's session has.
    ::umask(LessonUmask(config.Mode));

    const passwd* account = ::getpwuid(::getuid());
    if (account == nullptr) throw TLaunchError("не удаётся узнать имя пользователя");
    const std::string user = account->pw_name;
    if (!IsDirectoryName(user))
        throw TLaunchError("имя пользователя «" + user + "» не годится для имени каталога");

    std::optional<TTeachers> teachers;
    if (!config.Group.empty()) {
        const group* entry = ::getgrnam(config.Group.c_str());
        if (entry == nullptr) {
            throw TLaunchError("группы преподавателей «" + config.Group + "» из «" + configPath +
                               "» нет в системе");
        }
        teachers = TTeachers{config.Group, entry->gr_gid};
    }

    const bool shared = !config.Base.empty();
    const std::string base = shared ? config.Base : UserDataBase();
    if (!shared) MakePrivateBase(base);
    const int baseFd = ::open(base.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (baseFd < 0) {
        if (errno == ENOENT) {
            const std::string recipe =
                teachers ? "install -d -m 3773 -o root -g " + ShellQuoted(teachers->Name) + " "
                         : "install -d -m 1777 -o root ";
            throw TLaunchError("базовый каталог «" + base +
                               "» не существует. Его создаёт администратор: " + recipe + ShellQuoted(base));
        }
        throw TLaunchError("базовый каталог «" + base + "» недоступен: " + SystemErrorText(errno));
    }
    if (shared) CheckSharedBase(baseFd, base, teachers);

    const TLessonDirectory lesson =
        OpenLessonDirectory(baseFd, base, user, ::getuid(), config.Mode, teachers);
    ::close(baseFd);
    if (!lesson.Taken.empty()) {
        std::fprintf(stderr, "ortex: «%s» занят другим пользователем; урок идёт в «%s»\n",
                     lesson.Taken.c_str(), lesson.Path.c_str());
    }
    // From here on only names relative to the directory entered: what was checked is what is used.
    if (::fchdir(lesson.Fd) != 0) {
        throw TLaunchError("каталог урока «" + lesson.Path + "» недоступен: " + SystemErrorText(errno));
    }
    ::close(lesson.Fd);

    {
        // Taken before the content is touched, so that a second start leaves a running lesson's
        // directory alone. The program takes the lock again as its own once it runs.
        const TLessonLock lock(".");
        if (lock.HeldByAnotherCopy()) {
            throw TLaunchError(
                "в каталоге урока «" + lesson.Path +
                "» уже идёт занятие: программа «Ортекс» уже запущена, вторая копия не запускается");
        }
        if (!lock.Held()) {
            throw TLaunchError("каталог урока «" + lesson.Path + "» не удаётся занять: «" + lesson.Path +
                               "/.ortex.lock» — не обычный файл или недоступен");
        }
        for (const char* part : {"HTML", "Рисунки"}) LayOutContent(content, part, lesson.Path);
    }

    char* const arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    ::execv(program.c_str(), arguments);
    throw TLaunchError("не удаётся запустить программу урока «" + program + "»: " + SystemErrorText(errno));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) {
        const std::string option = argv[1];
        if (argc == 2 && (option == "--help" || option == "-h")) {
            std::fputs(HelpText, stdout);
            return std::fflush(stdout) == 0 ? 0 : ExitFailure;
        }
        if (argc == 2 && option == "--version") {
            std::printf("ortex %s\n", ORTEX_VERSION);
            return std::fflush(stdout) == 0 ? 0 : ExitFailure;
        }
        std::fprintf(stderr, "ortex: неизвестный параметр «%s»; справка: ortex --help\n",
                     argv[option == "--help" || option == "-h" || option == "--version" ? 2 : 1]);
        return ExitUsage;
    }
    if (FindDisplay() == TDisplay::None) {
        std::fputs(
            "ortex: нет графического дисплея (DISPLAY не задан или X-сервер недоступен); "
            "урок запускается только в графическом сеансе\n",
            stderr);
        return ExitFailure;
    }
    try {
        Launch(OwnDirectory());
    } catch (const TLaunchError& error) {
        return Refuse(argc, argv, error.what());
    } catch (const std::exception& error) {
        return Refuse(argc, argv, std::string("непредвиденная ошибка: ") + error.what());
    }
}
