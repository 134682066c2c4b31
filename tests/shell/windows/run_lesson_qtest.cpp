// The program's whole run: the title and icon, the main window painted before the other eleven
// windows are created, all twelve in their order before the student can reach them, and the end
// of the run when the main window closes.
#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include "platform/application.h"
#include "platform/form.h"
#include "platform/message_boxes.h"
#include "shell/Lesson.h"

using namespace ortex;

namespace {

class TRunProbe : public QObject {
public:
    size_t FormsAtFirstPaint = 0;
    QStringList FormsAfterwards;

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !FSeen) {
            FSeen = true;
            FormsAtFirstPaint = Application().Forms().size();
            // Waits, from inside the event loop, until the rest of the windows are built.
            auto* poll = new QTimer(this);
            connect(poll, &QTimer::timeout, this, [this, poll] {
                if (Application().Forms().size() < 12) return;
                poll->stop();
                for (TForm* form : Application().Forms()) FormsAfterwards << form->objectName();
                Application().MainForm()->Close();
            });
            poll->start(0);
        }
        return false;
    }

private:
    bool FSeen = false;
};

}  // namespace

class TRunLessonTest : public QObject {
    Q_OBJECT
private slots:
    void mainWindowIsPaintedFirstThenTheOtherWindowsAreCreatedInOrder() {
        QTemporaryDir dir;
        const QString old = QDir::currentPath();
        QDir::setCurrent(dir.path());
        std::vector<TShownBox> boxes;
        SetMessageBoxObserver([&](const TShownBox& box) { boxes.push_back(box); });
        TRunProbe probe;
        const int result = RunLesson(&probe);
        SetMessageBoxObserver({});
        QDir::setCurrent(old);

        QCOMPARE(result, 0);
        QCOMPARE(probe.FormsAtFirstPaint, size_t(1));
        QStringList expected;
        for (int i = 1; i <= 12; ++i) expected << QStringLiteral("Form%1").arg(i);
        QCOMPARE(probe.FormsAfterwards, expected);
        QVERIFY(Application().Terminated());
        QCOMPARE(Application().Title(), QStringLiteral("Ортекс"));
        QCOMPARE(QApplication::windowIcon().availableSizes().size(), 6);  // the six images
        // Without content files the theory window's creation fails at its first picture: the
        // error box shows and start-up goes on to the last window.
        QVERIFY(!boxes.empty());
        QCOMPARE(boxes.front().Kind, TBoxKind::Error);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application();
    TRunLessonTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "run_lesson_qtest.moc"
