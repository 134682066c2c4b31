// What a screen reader learns about the program's own controls over the accessibility bus.
#include "platform/accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <vector>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/label3df.h"
#include "platform/line_breaks.h"
#include "platform/slabelfx.h"

namespace ortex {

namespace {

// A check box (the quizzes' boxes): the screen reader's toggle clicks it as the mouse does. Qt's
// own toggle sets the box without a click, so the window's refresh, which follows the clicks,
// would not run ("Ответ" stayed disabled), and a box with a third state would skip that state.
class TCheckBoxAccessible : public QAccessibleWidget {
public:
    explicit TCheckBoxAccessible(TCheckBox* box) : QAccessibleWidget(box, QAccessible::CheckBox) {}

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) text = Box()->text();
        return text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Box()->checkState() == Qt::Checked;
        state.checkStateMixed = Box()->checkState() == Qt::PartiallyChecked;
        return state;
    }

    QStringList actionNames() const override {
        return QStringList(toggleAction()) + QAccessibleWidget::actionNames();
    }

    // Clicked once the request has been answered: the window's handler may open a modal window,
    // whose loop would otherwise hold the screen reader's call for the whole visit.
    void doAction(const QString& name) override {
        if (name != toggleAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        QPointer<TCheckBox> box(Box());
        QMetaObject::invokeMethod(
            box, [box] { if (box && box->isEnabled() && box->isVisible()) box->click(); }, Qt::QueuedConnection);
    }

private:
    TCheckBox* Box() const { return static_cast<TCheckBox*>(widget()); }
};

// An item of a drop-down list: a list item named by its text, whose press picks it as a click in
// the open list does. Qt describes the items as cells of the list's pop-up view, whose only action
// selects the cell in the view: the list itself saw no pick, so a screen reader could not choose
// an item at all (the bench's steps wait for picks).
class TComboItemAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    TComboItemAccessible(TComboBox* list, int row) : FList(list), FRow(row) {}

    bool isValid() const override { return FList && FRow < FList->count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return FList ? FList->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(FList); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}
    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name && isValid() ? FList->itemText(FRow) : QString();
    }

    // The closed list's items have no place of their own: they are read where the list is.
    QRect rect() const override {
        return FList ? QRect(FList->mapToGlobal(QPoint(0, 0)), FList->size()) : QRect();
    }

    QAccessible::State state() const override {
        QAccessible::State state;
        state.selectable = true;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.invisible = !FList->isVisible();
        state.disabled = !FList->isEnabled();
        state.selected = FList->currentIndex() == FRow && FList->currentText() == FList->itemText(FRow);
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override { return QStringList(pressAction()); }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    // The pick runs once the request has been answered, as the check boxes' toggle does: the
    // list's handler may open a modal window. It replaces the shown text by the item's, also when
    // the item is the current one under a typed text, and reports the pick as the open list does.
    void doAction(const QString& name) override {
        if (name != pressAction()) return;
        QPointer<TComboBox> list(FList);
        const int row = FRow;
        QMetaObject::invokeMethod(
            list,
            [list, row] {
                if (!list || !list->isEnabled() || !list->isVisible() || row >= list->count()) return;
                list->setCurrentIndex(row);
                if (list->currentText() != list->itemText(row)) list->setEditText(list->itemText(row));
                emit list->activated(row);
                emit list->textActivated(list->itemText(row));
            },
            Qt::QueuedConnection);
    }

private:
    QPointer<TComboBox> FList;
    int FRow;
};

// A drop-down list: a combo box named by its label or, without one, by the text it shows, whose
// children are its items (see above) and then its edit field.
class TComboBoxAccessible : public QAccessibleWidget {
public:
    explicit TComboBoxAccessible(TComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if ((t == QAccessible::Name && text.isEmpty()) || t == QAccessible::Value) text = List()->currentText();
        return text;
    }

    // The list opens as Qt's own description lets it.
    QStringList actionNames() const override {
        return QStringList(showMenuAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override {
        if (name != showMenuAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        QPointer<TComboBox> list(List());
        QMetaObject::invokeMethod(
            list, [list] { if (list && list->isEnabled() && list->isVisible()) list->showPopup(); },
            Qt::QueuedConnection);
    }

    int childCount() const override { return List()->count() + QAccessibleWidget::childCount(); }

    QAccessibleInterface* child(int index) const override {
        if (index < 0) return nullptr;
        if (index >= List()->count()) return QAccessibleWidget::child(index - List()->count());
        // The items are kept, and owned, by Qt's cache of interfaces, which hands them out by id.
        while (FItems.size() <= size_t(index)) {
            FItems.push_back(QAccessible::registerAccessibleInterface(
                new TComboItemAccessible(List(), int(FItems.size()))));
        }
        return QAccessible::accessibleInterface(FItems[size_t(index)]);
    }

    int indexOfChild(const QAccessibleInterface* child) const override {
        for (size_t i = 0; i < FItems.size() && int(i) < List()->count(); ++i) {
            if (QAccessible::accessibleInterface(FItems[i]) == child) return int(i);
        }
        const int edit = QAccessibleWidget::indexOfChild(child);
        return edit < 0 ? -1 : List()->count() + edit;
    }

private:
    TComboBox* List() const { return static_cast<TComboBox*>(widget()); }

    mutable std::vector<QAccessible::Id> FItems;
};

// Tells the screen reader that a label's text has changed, so that it does not go on reading
// the text it keeps from before. The labels repaint after every change of their text, so each
// repaint compares the text with the one the screen reader was last given.
template <class Label>
class TCaptionWatcher : public QObject {
public:
    explicit TCaptionWatcher(Label* label) : QObject(label), FLabel(label), FTold(label->Caption()) {
        label->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && FLabel->Caption() != FTold) {
            FTold = FLabel->Caption();
            QAccessibleEvent changed(FLabel, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&changed);
        }
        return false;
    }

private:
    Label* FLabel;
    QString FTold;
};

// A label that draws its text itself: a static text named by that text, with its line breaks
// as the label draws them.
template <class Label>
class TLabelAccessible : public QAccessibleWidget {
public:
    explicit TLabelAccessible(Label* label) : QAccessibleWidget(label, QAccessible::StaticText) {
        new TCaptionWatcher<Label>(label);
    }

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return WithLineFeeds(static_cast<Label*>(widget())->Caption());
        return QAccessibleWidget::text(t);
    }
};

// The program as a whole, named by its title: the application's own name is the window class's
// ASCII form, which a screen reader would otherwise read out.
class TProgramAccessible : public QAccessibleApplication {
public:
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && !Application().Title().isEmpty()) return Application().Title();
        return QAccessibleApplication::text(t);
    }
};

// The names of the classes described here. Qt asks for every class of every control whose text
// is set, from the control's own up to QObject, so the names are made once.
struct TDescribedNames {
    QString Form = QString::fromLatin1(TForm::staticMetaObject.className());
    QString Panel = QString::fromLatin1(TPanel::staticMetaObject.className());
    QString ComboBox = QString::fromLatin1(TComboBox::staticMetaObject.className());
    QString CheckBox = QString::fromLatin1(TCheckBox::staticMetaObject.className());
    QString Label3DF = QString::fromLatin1(TLabel3DF::staticMetaObject.className());
    QString LabelFX = QString::fromLatin1(TsLabelFX::staticMetaObject.className());
};

QAccessibleInterface* Describe(const QString& className, QObject* object) {
    if (object != nullptr && object == QCoreApplication::instance()) return new TProgramAccessible();
    static const TDescribedNames names;
    // A form is a window of its own, named by its caption.
    if (className == names.Form) return new QAccessibleWidget(static_cast<TForm*>(object), QAccessible::Window);
    // A panel groups controls inside a window; read as a window frame it would mislead.
    if (className == names.Panel) return new QAccessibleWidget(static_cast<TPanel*>(object), QAccessible::Pane);
    if (className == names.ComboBox) return new TComboBoxAccessible(static_cast<TComboBox*>(object));
    if (className == names.CheckBox) return new TCheckBoxAccessible(static_cast<TCheckBox*>(object));
    if (className == names.Label3DF) return new TLabelAccessible<TLabel3DF>(static_cast<TLabel3DF*>(object));
    if (className == names.LabelFX) return new TLabelAccessible<TsLabelFX>(static_cast<TsLabelFX*>(object));
    return nullptr;
}

}  // namespace

void InstallAccessibility() {
    static const bool installed = [] {
        QAccessible::installFactory(&Describe);
        return true;
    }();
    (void)installed;
}

}  // namespace ortex
