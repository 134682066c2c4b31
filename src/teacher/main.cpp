// Start-up of the teacher's window: the folders and files named on the command line, else the lab's base.
#include <pwd.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTimer>
#include <cstdlib>

#include "platform/qt_texts.h"
#include "teacher/teacher_places.h"
#include "teacher/teacher_window.h"

#ifndef ORTEX_LAUNCHER_CONFIG
#define ORTEX_LAUNCHER_CONFIG "/etc/ortex/launcher.conf"
#endif

namespace {

std::string UserName() {
    if (const passwd* user = ::getpwuid(::getuid())) return user->pw_name;
    const char* name = std::getenv("USER");
    return name != nullptr ? name : "";
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("ortex"));
    QApplication::setApplicationName(QStringLiteral("ortex-teacher"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ортекс — результаты занятий"));
    QApplication::setDesktopFileName(QStringLiteral("ru.ortex.Results"));
    ortex::InstallRussianQtTexts();

    QStringList sources;
    QString archive;
    bool optionsEnded = false;
    const QStringList arguments = QApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && argument == QLatin1String("--archive") && i + 1 < arguments.size()) {
            archive = arguments[++i];
        } else {
            sources << argument;
        }
    }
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
        if (!archive.isEmpty()) {
            window.OpenArchive(archive);
        } else {
            window.Open(sources);
        }
    });
    return QApplication::exec();
}
