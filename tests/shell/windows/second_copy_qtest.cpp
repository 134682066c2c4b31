// A second copy of the lesson in a directory where one runs: the information box says so, and
// the run ends before any window exists or the log is touched.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/message_boxes.h"
#include "shell/Lesson.h"
#include "shell/student_log.h"

using namespace ortex;

class TSecondCopyTest : public QObject {
    Q_OBJECT
private slots:
    void secondCopyShowsTheBoxAndEndsWithoutWindowsOrLog() {
        QTemporaryDir dir;
        const std::string log = (dir.path() + QStringLiteral("/Test.txt")).toStdString();
        std::ofstream(log, std::ios::binary) << "A\r\nB\r\nC\r\n";
        const TLessonLock running(dir.path().toStdString());
        QVERIFY(running.Held());

        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        std::vector<TShownBox> boxes;
        SetMessageBoxObserver([&](const TShownBox& box) { boxes.push_back(box); });
        // Should the run go on all the same, it is ended rather than left hanging.
        QTimer::singleShot(5000, [] {
            if (Application().MainForm() != nullptr) Application().MainForm()->Close();
        });
        const int result = RunLesson();
        SetMessageBoxObserver({});
        QDir::setCurrent(old);

        QCOMPARE(result, SecondCopyExitCode);
        QCOMPARE(boxes.size(), size_t(1));
        QCOMPARE(boxes.front().Kind, TBoxKind::Info);
        QCOMPARE(boxes.front().Title, QStringLiteral("Ортекс"));
        QCOMPARE(boxes.front().Text,
                 QStringLiteral("В этой папке уже идет занятие: программа \"Ортекс\" уже запущена. "
                                "Вторая копия закрывается, журнал занятия не изменен."));
        QVERIFY(Application().Forms().empty());
        std::ifstream in(log, std::ios::binary);
        QCOMPARE(std::string(std::istreambuf_iterator<char>(in), {}), std::string("A\r\nB\r\nC\r\n"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);  // the log and the lock
    }

    // The lock goes with its holder: a later copy in the same directory takes it.
    void lockIsFreeOnceItsHolderIsGone() {
        QTemporaryDir dir;
        {
            const TLessonLock first(dir.path().toStdString());
            QVERIFY(first.Held());
            const TLessonLock second(dir.path().toStdString());
            QVERIFY(second.HeldByAnotherCopy());
            QVERIFY(!second.Held());
        }
        const TLessonLock later(dir.path().toStdString());
        QVERIFY(later.Held());
        QVERIFY(!later.HeldByAnotherCopy());
    }

    // The lock file is made like any text file, and a name planted in its place is never
    // followed: the lesson then runs without the directory's lock, and says why, rather than
    // open another file.
    void lockFileIsPlainAndAPlantedLinkIsNotFollowed() {
        QTemporaryDir dir;
        const QString lock = dir.filePath(QString::fromLatin1(LessonLockFileName));
        const mode_t saved = umask(022);
        {
            const TLessonLock first(dir.path().toStdString());
            QVERIFY(first.Held());
        }
        umask(saved);
        struct stat info {};
        QCOMPARE(lstat(lock.toLocal8Bit().constData(), &info), 0);
        QCOMPARE(info.st_mode & 07777, mode_t(0644));

        QVERIFY(QFile::remove(lock));
        const QString target = dir.filePath(QStringLiteral("somebody's file"));
        QVERIFY(QFile::link(target, lock));
        const TLessonLock planted(dir.path().toStdString());
        QVERIFY(!planted.HeldByAnotherCopy());
        QVERIFY(QString::fromStdString(planted.Problem()).contains(QStringLiteral("символическая ссылка")));
        QVERIFY(!QFileInfo::exists(target));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application();
    TSecondCopyTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "second_copy_qtest.moc"
