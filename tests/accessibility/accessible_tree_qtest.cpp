// The twelve windows as a screen reader sees them: the role and name of every control, the
// picture buttons' press action, and the registration panel reached from the keyboard.
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <functional>
#include <memory>
#include <set>

#include "lesson_fixture.h"
#include "platform/application.h"
#include "platform/form.h"
#include "platform/html_view.h"
#include "platform/label3df.h"
#include "platform/slabelfx.h"
#include "shell/Unit1.h"
#include "widgets/eff_button.h"

using namespace ortex;
using ortex::testing::Find;
using ortex::testing::TLessonFixture;

namespace {

void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(5, 5)); }

QAccessibleInterface* Describe(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Every interface below root, the way a screen reader walks the tree.
void Walk(QAccessibleInterface* root, const std::function<void(QAccessibleInterface*)>& visit) {
    visit(root);
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* child = root->child(i)) Walk(child, visit);
    }
}

// The text a label draws, as a screen reader should read it.
QString DrawnText(QObject* object) {
    QString text;
    if (auto* label = qobject_cast<QLabel*>(object)) text = label->text();
    if (auto* label = qobject_cast<TLabel3DF*>(object)) text = label->Caption();
    if (auto* label = qobject_cast<TsLabelFX*>(object)) text = label->Caption();
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

bool IsLabel(QObject* object) {
    return qobject_cast<QLabel*>(object) || qobject_cast<TLabel3DF*>(object) ||
           qobject_cast<TsLabelFX*>(object);
}

QString Where(QAccessibleInterface* iface) {
    QObject* object = iface->object();
    QString path = object ? object->objectName() : QStringLiteral("(item)");
    for (QObject* o = object ? object->parent() : nullptr; o; o = o->parent())
        path = o->objectName() + "/" + path;
    return path + QStringLiteral(" role 0x%1 name \"%2\"")
                      .arg(int(iface->role()), 0, 16)
                      .arg(iface->text(QAccessible::Name));
}

}  // namespace

class TAccessibleTreeTest : public QObject {
    Q_OBJECT

private slots:
    // Hidden controls are checked too: each is shown at some point of the lesson.
    void everyControlOfEveryWindowHasANameAndASensibleRole() {
        TLessonFixture fixture;
        const auto& forms = Application().Forms();
        QCOMPARE(forms.size(), size_t(12));
        for (TForm* form : forms) {
            std::set<QObject*> reached;
            Walk(Describe(form), [&](QAccessibleInterface* iface) {
                QObject* object = iface->object();
                reached.insert(object);
                const QString name = iface->text(QAccessible::Name);
                const QString where = Where(iface);
                if (auto* button = qobject_cast<TEffectButton*>(object)) {
                    QVERIFY2(iface->role() == QAccessible::Button, qPrintable(where));
                    QVERIFY2(!name.isEmpty() && name == button->accessibleName(), qPrintable(where));
                    QAccessibleActionInterface* actions = iface->actionInterface();
                    QVERIFY2(actions && actions->actionNames().contains(
                                            QAccessibleActionInterface::pressAction()),
                             qPrintable(where));
                    // A Tab stop, and offered to the screen reader as one; focused only while
                    // it has the focus.
                    QCOMPARE(button->focusPolicy(), Qt::TabFocus);
                    QVERIFY2(iface->state().focusable, qPrintable(where));
                    QCOMPARE(bool(iface->state().focused), button->hasFocus());
                } else if (IsLabel(object)) {
                    QVERIFY2(iface->role() == QAccessible::StaticText, qPrintable(where));
                    QCOMPARE(name, DrawnText(object));
                } else {
                    switch (iface->role()) {
                    case QAccessible::EditableText:
                    case QAccessible::CheckBox:
                    case QAccessible::RadioButton:
                    case QAccessible::ComboBox:
                    case QAccessible::Grouping:
                        // A list's own edit field is read as the list.
                        if (qobject_cast<QComboBox*>(object ? object->parent() : nullptr)) break;
                        QVERIFY2(!name.isEmpty(), qPrintable(where));
                        break;
                    case QAccessible::StaticText:  // a page view reads the page it shows
                        QVERIFY2(qobject_cast<THtmlView*>(object), qPrintable(where));
                        QCOMPARE(iface->text(QAccessible::Value),
                                 static_cast<THtmlView*>(object)->toPlainText());
                        break;
                    case QAccessible::ProgressBar:
                        QVERIFY2(!iface->text(QAccessible::Value).isEmpty(), qPrintable(where));
                        break;
                    case QAccessible::Window:
                    case QAccessible::Border:  // read as a window frame, too
                        QVERIFY2(qobject_cast<TForm*>(object), qPrintable(where));
                        QCOMPARE(name, static_cast<TForm*>(object)->Caption());
                        break;
                    case QAccessible::Client:
                        // Only decorative pictures and plain containers are left undescribed.
                        QVERIFY2(object && (qobject_cast<TImage*>(object) ||
                                            object->metaObject() == &QWidget::staticMetaObject),
                                 qPrintable(where));
                        break;
                    default:
                        break;
                    }
                }
            });
            if (QTest::currentTestFailed()) return;
            for (TEffectButton* button : form->findChildren<TEffectButton*>())
                QVERIFY2(reached.count(button), qPrintable(button->objectName()));
            for (QLineEdit* edit : form->findChildren<QLineEdit*>())
                QVERIFY2(reached.count(edit), qPrintable(edit->objectName()));
        }
    }

    void registrationFieldsAreNamedByTheirLabels() {
        TLessonFixture fixture;
        TForm1* form = fixture.Lesson->Form1;
        const struct {
            const char* Field;
            const char* Label;
        } fields[] = {{"Edit1", "Label3DF3"}, {"Edit2", "Label3DF4"}, {"Edit3", "Label3DF5"}};
        const QString expected[] = {"Ваша фамилия", "Ваше имя", "Ваша группа"};
        for (size_t i = 0; i < std::size(fields); ++i) {
            QAccessibleInterface* field = Describe(Find<QLineEdit>(form, fields[i].Field));
            QCOMPARE(field->role(), QAccessible::EditableText);
            QCOMPARE(field->text(QAccessible::Name), expected[i]);
            QCOMPARE(Describe(Find<QWidget>(form, fields[i].Label))->text(QAccessible::Name),
                     expected[i]);
        }
    }

    // The press runs the button's handler once the request has been answered, and only where a
    // click with the mouse would: on a shown, enabled button.
    void pressActionClicksAShownEnabledButtonAfterTheRequest() {
        // Each case prepares the main window and may return a window to keep open meanwhile.
        const struct {
            const char* Case;
            std::function<std::unique_ptr<QWidget>(TForm1*)> Prepare;
            bool Clicks;
        } cases[] = {
            {"shown and enabled", [](TForm1*) { return nullptr; }, true},
            {"its window disabled by a modal form",
             [](TForm1* form) {
                 form->setEnabled(false);
                 return nullptr;
             },
             false},
            {"behind a modal message box",
             [](TForm1*) {
                 auto box = std::make_unique<QWidget>();
                 box->setWindowModality(Qt::ApplicationModal);
                 box->show();
                 return box;
             },
             false},
            {"hidden",
             [](TForm1* form) {
                 form->EffectButton10->hide();
                 return nullptr;
             },
             false},
        };
        for (const auto& c : cases) {
            TLessonFixture fixture;
            TForm1* form = fixture.Lesson->Form1;
            form->Show();
            const std::unique_ptr<QWidget> keptOpen = c.Prepare(form);
            QAccessibleActionInterface* actions = Describe(form->EffectButton10)->actionInterface();
            QVERIFY2(actions, c.Case);
            actions->doAction(QAccessibleActionInterface::pressAction());
            QVERIFY2(!form->Panel4->isVisible(), c.Case);
            QCoreApplication::processEvents();
            QCOMPARE(form->Panel4->isVisible(), c.Clicks);
            QVERIFY2(fixture.Boxes.empty(), c.Case);
        }
    }

    // Keys typed right after "Начать работу" reach the surname field; Tab then runs through the
    // three fields and «Готово», and back to the surname.
    void surnameFieldTakesTheFocusWhenTheRegistrationPanelOpens() {
        TLessonFixture fixture;
        TForm1* form = fixture.Lesson->Form1;
        form->Show();
        QVERIFY(QTest::qWaitForWindowActive(form));
        Click(form->EffectButton10);
        QVERIFY(form->Panel4->isVisible());
        for (const char c : QByteArray("ivanov")) QTest::keyClick(form->windowHandle(), c);
        QCOMPARE(form->Edit1->text(), QStringLiteral("ivanov"));
        for (QWidget* next : {static_cast<QWidget*>(form->Edit2), static_cast<QWidget*>(form->Edit3),
                              static_cast<QWidget*>(form->EffectButton11), static_cast<QWidget*>(form->Edit1)}) {
            QTest::keyClick(form->windowHandle(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    Application();
    TAccessibleTreeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "accessible_tree_qtest.moc"
