// A drop-down list as a screen reader works it: its items are list items whose press picks them.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QtTest>
#include <functional>

#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/controls.h"

using namespace ortex;

namespace {

// The list item of list named name, wherever the list's interface keeps it.
QAccessibleInterface* Item(QAccessibleInterface* root, const QString& name) {
    for (int i = 0; i < root->childCount(); ++i) {
        QAccessibleInterface* child = root->child(i);
        if (child == nullptr) continue;
        if (child->role() == QAccessible::ListItem && child->text(QAccessible::Name) == name) return child;
        if (QAccessibleInterface* found = Item(child, name)) return found;
    }
    return nullptr;
}

// A shown window with one list of frequencies under its prompt; each pick recorded with the text
// the list showed when it was reported.
struct TListWindow {
    QWidget Window;
    TComboBox* List = new TComboBox(&Window);
    QStringList Picks;

    TListWindow() {
        List->addItems({QStringLiteral("50 Гц"), QStringLiteral("100 Гц"), QStringLiteral("200 Гц")});
        List->SetText(QStringLiteral("Частота"));
        List->OnClick = [this] { Picks << List->Text(); };
        Window.show();
    }
};

}  // namespace

class TListItemsTest : public QObject {
    Q_OBJECT

private slots:
    // The press picks the item once the request has been answered, as a click in the open list
    // does: the shown text becomes the item's, then the pick is reported; not on a list the mouse
    // could not reach.
    void pressPicksTheItemAfterTheRequest() {
        const struct {
            const char* Case;
            std::function<void(TComboBox*)> Prepare;
            QStringList Picks;
            QString Shown;
        } cases[] = {
            {"under the prompt", [](TComboBox*) {}, {"100 Гц"}, "100 Гц"},
            {"the current item under a typed text",
             [](TComboBox* list) {
                 list->setCurrentIndex(1);
                 list->SetText(QStringLiteral("Частоты"));
             },
             {"100 Гц"},
             "100 Гц"},
            {"disabled", [](TComboBox* list) { list->setEnabled(false); }, {}, "Частота"},
            {"hidden", [](TComboBox* list) { list->hide(); }, {}, "Частота"},
        };
        for (const auto& c : cases) {
            TListWindow window;
            c.Prepare(window.List);
            QAccessibleInterface* item = Item(QAccessible::queryAccessibleInterface(window.List), "100 Гц");
            QVERIFY2(item != nullptr && item->actionInterface() != nullptr, c.Case);
            QVERIFY2(item->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()),
                     c.Case);
            item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QVERIFY2(window.Picks.isEmpty(), c.Case);
            QCoreApplication::processEvents();
            QVERIFY2(window.Picks == c.Picks, qPrintable(QString(c.Case) + ": " + window.Picks.join('|')));
            QVERIFY2(window.List->Text() == c.Shown, c.Case);
        }
    }

    // The items in the list's order, the picked one selected, and the edit field still reached.
    void itemsAreTheListsChildrenInOrderBeforeItsField() {
        TListWindow window;
        window.List->setCurrentIndex(2);
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window.List);
        QCOMPARE(list->role(), QAccessible::ComboBox);
        QCOMPARE(list->text(QAccessible::Value), QStringLiteral("200 Гц"));
        // The list still opens as Qt's own description opens it.
        list->actionInterface()->doAction(QAccessibleActionInterface::showMenuAction());
        QCoreApplication::processEvents();
        QVERIFY(window.List->view()->isVisible());
        window.List->hidePopup();
        QCOMPARE(list->childCount(), 4);
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface* item = list->child(i);
            QCOMPARE(item->role(), QAccessible::ListItem);
            QCOMPARE(item->text(QAccessible::Name), window.List->itemText(i));
            QCOMPARE(item->parent(), list);
            QCOMPARE(list->indexOfChild(item), i);
            QCOMPARE(bool(item->state().selected), i == 2);
        }
        QAccessibleInterface* field = list->child(3);
        QCOMPARE(field->object(), static_cast<QObject*>(window.List->lineEdit()));
        QCOMPARE(list->indexOfChild(field), 3);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application();
    InstallAccessibility();
    TListItemsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "list_items_qtest.moc"
