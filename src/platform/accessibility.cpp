// What a screen reader learns about the program's own controls over the accessibility bus.
#include "platform/accessibility.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/form.h"
#include "platform/label3df.h"
#include "platform/line_breaks.h"
#include "platform/slabelfx.h"
#include "widgets/eff_button.h"

namespace ortex {

namespace {

// A picture button: its caption is painted into its pictures, so the name is the caption the
// window gave it (or the control's own Caption when that is set).
class TEffectButtonAccessible : public QAccessibleWidget {
public:
    explicit TEffectButtonAccessible(TEffectButton* button)
        : QAccessibleWidget(button, QAccessible::Button) {}

    QString text(QAccessible::Text t) const override {
        QString text = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && text.isEmpty()) text = Button()->Caption();
        return text;
    }

    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    // The click runs once the request has been answered: a handler may open a modal window,
    // whose loop would otherwise hold the screen reader's call for the whole visit.
    void doAction(const QString& name) override {
        if (name != pressAction()) {
            QAccessibleWidget::doAction(name);
            return;
        }
        QPointer<TEffectButton> button(Button());
        QMetaObject::invokeMethod(
            button, [button] { if (button) button->Click(); }, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    TEffectButton* Button() const { return static_cast<TEffectButton*>(widget()); }
};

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

    // Clicked once the request has been answered, as the picture buttons are pressed.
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

QAccessibleInterface* Describe(const QString& className, QObject* object) {
    if (object != nullptr && object == QCoreApplication::instance()) return new TProgramAccessible();
    // A form is a window of its own, named by its caption.
    if (className == QLatin1String(TForm::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<TForm*>(object), QAccessible::Window);
    // A panel groups controls inside a window; read as a window frame it would mislead.
    if (className == QLatin1String(TPanel::staticMetaObject.className()))
        return new QAccessibleWidget(static_cast<TPanel*>(object), QAccessible::Pane);
    if (className == QLatin1String(TEffectButton::staticMetaObject.className()))
        return new TEffectButtonAccessible(static_cast<TEffectButton*>(object));
    if (className == QLatin1String(TCheckBox::staticMetaObject.className()))
        return new TCheckBoxAccessible(static_cast<TCheckBox*>(object));
    if (className == QLatin1String(TLabel3DF::staticMetaObject.className()))
        return new TLabelAccessible<TLabel3DF>(static_cast<TLabel3DF*>(object));
    if (className == QLatin1String(TsLabelFX::staticMetaObject.className()))
        return new TLabelAccessible<TsLabelFX>(static_cast<TsLabelFX*>(object));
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
