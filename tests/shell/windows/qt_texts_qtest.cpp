// The texts that Qt's own widgets show inside the lesson are Russian like the rest of the screen.
#include <QAction>
#include <QMenu>
#include <QTest>
#include <memory>

#include "lesson_fixture.h"
#include "platform/controls.h"
#include "shell/Lesson.h"
#include "task/Unit5.h"

using namespace ortex;
using namespace ortex::testing;

class TQtTextsTest : public QObject {
    Q_OBJECT

private slots:
    // The context menu of the task's entries is the student's way to paste a count: its commands
    // must read "Вставить" and the like, not Qt's English "Paste".
    void entryContextMenuIsRussian() {
        TLessonFixture fixture;
        auto* edit = fixture.Lesson->Form5->findChild<QLineEdit*>(QStringLiteral("Edit1"));
        QVERIFY(edit != nullptr);
        const std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
        QStringList texts;
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) texts << QString(action->text()).remove(QLatin1Char('&'));
        }
        QVERIFY2(texts.join('|').contains(QStringLiteral("Вставить")), qPrintable(texts.join('|')));
        for (const QString& text : texts) {
            bool ascii = true;
            for (const QChar c : text) ascii = ascii && (!c.isLetter() || c.unicode() < 0x80);
            QVERIFY2(!ascii, qPrintable("an English command: " + text));
        }
    }
};

QTEST_MAIN(TQtTextsTest)
#include "qt_texts_qtest.moc"
