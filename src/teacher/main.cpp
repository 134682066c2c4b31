// Start-up of the teacher's window: the folders and files named on the command line, else the lab's base.
#include <pwd.h>
#include <unistd.h>

#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt_texts.h"
#include "teacher/teacher_places.h"
#include "teacher/teacher_window.h"

#ifndef ORTEX_LAUNCHER_CONFIG
// Used only when the build has not defined another path.
#define ORTEX_LAUNCHER_CONFIG "/etc/ortex/launcher.conf"
#endif

namespace {

std::string UserName() {
    // The password database comes before USER, which the environment can set to anything or leave
    // out; with neither, the name is empty. The result is copied into a string, since getpwuid's
    // storage may be overwritten by a later call.
    if (const passwd* user = ::getpwuid(::getuid())) return user->pw_name;
    const char* name = std::getenv("USER");
    return name != nullptr ? name : "";
}

// The window needs a display: the X server named by DISPLAY, unless Qt is told to use another
// platform (Wayland, offscreen). Qt itself would abort without one.
bool HasDisplay() {
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    // Only the first three characters are compared, so a value such as "xcb:option" still leads to
    // the check of the X server.
    if (platform != nullptr && *platform != '\0' && std::strncmp(platform, "xcb", 3) != 0) return true;
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') {
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        // Without DISPLAY, Wayland is enough only if QT_QPA_PLATFORM is not set at all; a value of
        // "xcb" still asks for an X server.
        return wayland != nullptr && *wayland != '\0' && platform == nullptr;
    }
    // Really connects, since DISPLAY may name a server that does not answer. xcb_connect returns
    // an object even on failure, so the error is asked for separately and the connection is
    // released in both cases.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool reached = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return reached;
}

const char* const Usage =
    "Использование: ortex-teacher [--archive АДРЕС] [ПАПКА|ФАЙЛ]...\n"
    "Окно преподавателя: результаты занятий «Изучение гибкого мультиплексора» по журналам урока.\n"
    "Без параметров открывает общий каталог занятий из /etc/ortex/launcher.conf (или свой).\n"
    "  --archive АДРЕС  открыть архив: файл SQLite или адрес postgresql://\n"
    "  --help           эта справка\n"
    "  --version        версия программы\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before the display check, so that help and version work in a plain terminal. Both
    // are recognised only as the sole argument.
    if (argc == 2 && std::string(argv[1]) == "--help") {
        std::fputs(Usage, stdout);
        // Flushing here brings out a failed write, such as to a full disk, and turns it into exit
        // code 1.
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && std::string(argv[1]) == "--version") {
        std::printf("ortex-teacher %s\n", ORTEX_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!HasDisplay()) {
        std::fputs("ortex-teacher: нет графического дисплея (DISPLAY не задан или X-сервер недоступен); "
                   "таблицу в терминале даёт ortex-results\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ortex"));
    QApplication::setApplicationName(QStringLiteral("ortex-teacher"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ортекс — результаты занятий"));
    QApplication::setDesktopFileName(QStringLiteral("ru.ortex.Results"));
    ortex::InstallRussianQtTexts();

    QStringList sources;
    QString archive;
    bool optionsEnded = false;
    // Taken from Qt and not from argv, so options that Qt handles itself are already gone; mid(1)
    // drops the program's name.
    const QStringList arguments = QApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // The first "--" is dropped, and whatever follows it is a source, even a name that begins
        // with dashes.
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && argument == QLatin1String("--archive") && i + 1 < arguments.size()) {
            // The increment consumes the address, so it is not taken for a folder too. If the
            // option is repeated, the last address wins.
            archive = arguments[++i];
        } else {
            sources << argument;
        }
    }
    // The default folder is looked up only when neither a source nor an archive was named.
    if (sources.isEmpty() && archive.isEmpty()) {
        const std::string folder = ortex::DefaultClassFolder(
            ORTEX_LAUNCHER_CONFIG,
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation).toStdString(), UserName());
        sources << QFile::decodeName(QByteArray::fromStdString(folder));
    }

    ortex::TTeacherWindow window;
    window.show();
    // The folders are read once the window is on the screen, so that it appears at once.
    QTimer::singleShot(0, &window, [&] {
        // An archive takes precedence: sources named beside it are not opened. The references
        // captured stay valid, as main's variables outlive the event loop.
        if (!archive.isEmpty()) {
            window.OpenArchive(archive);
        } else {
            window.Open(sources);
        }
    });
    return QApplication::exec();
}
