// The group boxes of the windows as start-up builds them, none shown yet: each caption is there
// at once, for the program and for screen readers (which name a control inside a box after the
// box's caption); settled, each box frames its caption as Qt's own box does.
#include <QAccessible>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include "lesson_fixture.h"
#include "platform/application.h"
#include "platform/form.h"

using namespace ortex;
using namespace ortex::testing;

namespace {

QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(widget);
    return accessible != nullptr ? accessible->text(QAccessible::Name) : QStringLiteral("<none>");
}

// Every group box of the lesson's windows, with the window it is in.
QList<std::pair<TForm*, QGroupBox*>> Boxes() {
    QList<std::pair<TForm*, QGroupBox*>> boxes;
    for (TForm* form : Application().Forms()) {
        for (QGroupBox* box : form->findChildren<QGroupBox*>()) boxes.append({form, box});
    }
    return boxes;
}

}  // namespace

class TUnshownBoxesTest : public QObject {
    Q_OBJECT

private slots:
    void captionsAreThereAtOnceAndFramedWhenSettled() {
        TLessonFixture f;
        const auto boxes = Boxes();
        QVERIFY2(boxes.size() >= 12, qPrintable(QString::number(boxes.size())));
        int captioned = 0, named = 0;
        for (const auto& [form, box] : boxes) {
            QVERIFY(!form->FontsSettled());
            if (box->title().isEmpty()) continue;
            ++captioned;
            for (QWidget* inside : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (qobject_cast<QLineEdit*>(inside) == nullptr && qobject_cast<QPlainTextEdit*>(inside) == nullptr)
                    continue;
                QCOMPARE(AccessibleName(inside), box->title());
                ++named;
            }
        }
        // The test window's question, the task's three areas and seven modules, the bench's levels.
        QVERIFY2(captioned >= 12, qPrintable(QString::number(captioned)));
        QVERIFY2(named >= 8, qPrintable(QString::number(named)));

        QWidget plainWindow;
        plainWindow.resize(900, 500);
        plainWindow.show();
        for (const auto& [form, box] : boxes) {
            form->SettleFonts();
            QGroupBox plain(&plainWindow);
            plain.setGeometry(box->geometry());
            plain.setFont(box->font());
            plain.setTitle(box->title());
            plain.show();
            QVERIFY2(box->contentsMargins() == plain.contentsMargins(),
                     qPrintable(form->objectName() + "." + box->objectName()));
        }
    }
};

QTEST_MAIN(TUnshownBoxesTest)
#include "unshown_boxes_qtest.moc"
