// Labels tell a screen reader when their text changes. Run at an X server inside a session with
// an accessibility bus (the bridge is on only there), by atspi_tree.py --session.
#include <QAccessible>
#include <QApplication>
#include <QtTest>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/accessibility.h"
#include "platform/label3df.h"
#include "platform/slabelfx.h"

using namespace ortex;

namespace {

std::vector<std::pair<QObject*, QString>> GRenamed;

void Record(QAccessibleEvent* event) {
    if (event->type() == QAccessible::NameChanged)
        GRenamed.emplace_back(event->object(), event->accessibleInterface()->text(QAccessible::Name));
}

}  // namespace

class TLabelEventsTest : public QObject {
    Q_OBJECT

private slots:
    // A screen reader keeps the names it has read; a label whose text changes tells it so,
    // shown or shown later.
    void labelsTellTheScreenReaderWhenTheirTextChanges() {
        InstallAccessibility();
        QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 20000);
        const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(&Record);
        QWidget window;
        window.resize(300, 100);
        auto* raised = new TLabel3DF(&window);
        raised->setGeometry(0, 0, 300, 40);
        raised->SetCaption(QStringLiteral("1. Установите шлейф"));
        auto* effect = new TsLabelFX(&window);
        effect->move(0, 50);
        effect->SetAutoSize(true);
        effect->SetCaption(QStringLiteral("1. Установите шлейф"));
        for (QWidget* label : {static_cast<QWidget*>(raised), static_cast<QWidget*>(effect)}) {
            QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name),
                     QStringLiteral("1. Установите шлейф"));
        }
        // Changed while the window is hidden, then changed again while it shows.
        raised->SetCaption(QStringLiteral("2. Выберите канал"));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        effect->SetCaption(QStringLiteral("3. Выберите уровень"));
        const std::pair<QObject*, QString> expected[] = {{raised, "2. Выберите канал"},
                                                         {effect, "3. Выберите уровень"}};
        for (const auto& change : expected) {
            QTRY_VERIFY2(std::find(GRenamed.begin(), GRenamed.end(), change) != GRenamed.end(),
                         change.first->metaObject()->className());
        }
        QAccessible::installUpdateHandler(previous);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TLabelEventsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "label_events.moc"
