// A form's font work (font change notices, polishing, the sizings that measure text) waits until
// the form is first shown, through the event loop's passes and explicit requests to polish too;
// a plain Qt window polishes its controls in the event loop and gets its notices at once.
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/form.h"
#include "platform/slabelfx.h"

using namespace ortex;

namespace {

using TLog = std::vector<std::string>;

// Notes every font change notice and polish it gets, with the pixel size of its font then.
class TFontProbe : public QWidget {
public:
    TFontProbe(const char* name, TLog& log) : FName(name), FLog(log) {}
    std::vector<int> Notices;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Polish) Note("polished");
        return QWidget::event(event);
    }
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange) {
            Notices.push_back(font().pixelSize());
            Note("font");
        }
        QWidget::changeEvent(event);
    }

private:
    void Note(const char* what) {
        FLog.push_back(FName + " " + what + " " + std::to_string(font().pixelSize()));
    }
    std::string FName;
    TLog& FLog;
};

// Notes when its own sizing runs, and what it reads of a self-sizing label then.
class TProbeForm : public TForm {
public:
    explicit TProbeForm(TLog& log) : TForm(QStringLiteral("Form9")), FLog(log) {}
    QWidget* Measured = nullptr;

protected:
    void FormPolish() override { FLog.push_back("form " + std::to_string(Measured->width())); }

private:
    TLog& FLog;
};

// A hidden form with two probes, a self-sizing label and an effect label, built as the windows
// build theirs: placed at a designed size, then given a font and a text. The first probe, and the
// form before the last probe was added, are asked to polish themselves while the form is hidden,
// as a size hint would ask.
struct TFixture {
    TLog Log;
    TProbeForm Form{Log};
    TFontProbe* First = Place(new TFontProbe("first", Log), &Form, "First", 0, 0, 10, 10);
    TLabel* Label = Place(new TLabel(), &Form, "Label1", 8, 8, 81, 32);
    TsLabelFX* Effect = Place(new TsLabelFX(), &Form, "sLabelFX1", 8, 60, 20, 20);
    TFontProbe* Last = nullptr;

    TFixture() {
        Form.resize(400, 200);
        Form.Measured = Label;
        First->setFont(MakeFont("Arial", 13));
        First->setFont(MakeFont("Arial", 19));
        First->ensurePolished();
        Label->setFont(MakeFont("Arial", 27));
        Label->SetCaption(QStringLiteral("-13,7 Дб"));
        Effect->setFont(MakeFont("Arial", 16, fsBold));
        Effect->SetAutoSize(true);
        Effect->SetCaption(QStringLiteral("Изучение гибкого мультиплексора"));
        Form.ensurePolished();
        Last = Place(new TFontProbe("last", Log), &Form, "Last", 0, 100, 10, 10);
        Last->setFont(MakeFont("Arial", 15));
    }

    QSize LabelText() const { return QFontMetrics(Label->font()).size(0, Label->text()); }
    bool AnyPolished() const {
        for (const QWidget* widget : {static_cast<const QWidget*>(&Form), static_cast<const QWidget*>(First),
                                      static_cast<const QWidget*>(Label), static_cast<const QWidget*>(Effect)})
            if (widget->testAttribute(Qt::WA_WState_Polished)) return true;
        return false;
    }
};

}  // namespace

class TFontSettlingTest : public QObject {
    Q_OBJECT

private slots:
    void fontWorkOfAHiddenFormWaitsForItsFirstShowing() {
        TFixture fixture;
        // Nothing polished or measured yet, even where asked: the fonts are set, the rest held.
        QCOMPARE(fixture.First->font().pixelSize(), 19);
        QVERIFY(fixture.Log.empty());
        QCOMPARE(fixture.Label->size(), QSize(81, 32));
        QCOMPARE(fixture.Effect->size(), QSize(20, 20));
        QVERIFY(!fixture.Form.FontsSettled());
        // Qt polishes new controls in the next passes of the event loop; a hidden form's are not.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(!fixture.AnyPolished());
        QVERIFY(fixture.Log.empty());
        QCOMPARE(fixture.Label->size(), QSize(81, 32));

        fixture.Form.show();
        QVERIFY(fixture.Form.FontsSettled());
        QVERIFY(fixture.Label->testAttribute(Qt::WA_WState_Polished));
        // The notices first, one each with the font the control has by then; then the polishes in
        // the order of creation (the one asked for early keeps its place), the labels sizing
        // themselves; then the window's own sizing, which reads what they measured.
        QCOMPARE(fixture.First->Notices, std::vector<int>{19});
        QCOMPARE(fixture.Label->size(), fixture.LabelText());
        QCOMPARE(fixture.Effect->size(), fixture.Effect->sizeHint());
        QVERIFY(fixture.Effect->width() > 200);
        QCOMPARE(fixture.Log, (TLog{"first font 19", "last font 15", "first polished 19", "last polished 15",
                                    "form " + std::to_string(fixture.LabelText().width())}));
    }

    // Code and tests that need the final sizes of a window not shown yet settle it themselves;
    // once is enough, and showing it later changes nothing.
    void settlingWithoutShowing() {
        TFixture fixture;
        fixture.Form.SettleFonts();
        fixture.Form.SettleFonts();
        QVERIFY(fixture.Form.FontsSettled());
        QVERIFY(!fixture.Form.isVisible());
        QCOMPARE(fixture.Label->size(), fixture.LabelText());
        const TLog settled = fixture.Log;
        QCOMPARE(settled.size(), size_t(5));
        fixture.Form.show();
        QCOMPARE(fixture.Log, settled);
    }

    // Once settled, and outside forms, controls are polished, told and sized as Qt does it: a new
    // label sizes itself as soon as it has a text, a new font is measured at once.
    void settledFormsAndPlainWindowsWorkAtOnce() {
        TFixture fixture;
        fixture.Form.show();
        fixture.First->setFont(MakeFont("Arial", 11));
        QCOMPARE(fixture.First->Notices, (std::vector<int>{19, 11}));
        fixture.Label->SetCaption(QStringLiteral("0"));
        QCOMPARE(fixture.Label->size(), fixture.LabelText());

        QWidget plain;
        TLog log;
        auto* probe = new TFontProbe("plain", log);
        probe->setParent(&plain);
        probe->setFont(MakeFont("Arial", 13));
        QCOMPARE(probe->Notices, std::vector<int>{13});
        QCoreApplication::processEvents();
        QVERIFY(probe->testAttribute(Qt::WA_WState_Polished));

        for (QWidget* parent : {static_cast<QWidget*>(&fixture.Form), &plain}) {
            auto* label = new TLabel(parent);
            label->setFont(MakeFont("Arial", 20));
            label->SetCaption(QStringLiteral("Дальше"));
            QCOMPARE(label->size(), QFontMetrics(label->font()).size(0, label->text()));
            label->setFont(MakeFont("Arial", 30));
            QCOMPARE(label->size(), QFontMetrics(label->font()).size(0, label->text()));
        }
    }

    // The sizing goes by what the label is by then: turned to a fixed size meanwhile, it keeps the
    // size it was given; controls destroyed meanwhile, held notice and polish and all, are skipped;
    // one moved out of the form meanwhile is polished and sized with the form all the same.
    void heldWorkFollowsLaterChangesAndSkipsDestroyedControls() {
        TFixture fixture;
        QWidget elsewhere;
        auto* moved = new TLabel(&fixture.Form);
        moved->setFont(MakeFont("Arial", 22));
        moved->SetCaption(QStringLiteral("Меню"));
        moved->setParent(&elsewhere);
        fixture.Label->SetAutoSize(false);
        fixture.Label->setGeometry(8, 8, 81, 32);
        delete fixture.First;
        auto* gone = new TLabel(&fixture.Form);
        gone->setFont(MakeFont("Arial", 40));
        gone->SetCaption(QStringLiteral("ушел"));
        gone->ensurePolished();
        delete gone;

        fixture.Form.show();
        QCOMPARE(fixture.Label->size(), QSize(81, 32));
        QCOMPARE(fixture.Log, (TLog{"last font 15", "last polished 15", "form 81"}));
        QVERIFY(moved->testAttribute(Qt::WA_WState_Polished));
        QCOMPARE(moved->size(), QFontMetrics(moved->font()).size(0, moved->text()));
    }

    // A control made at the address of a destroyed one whose notice was held gets its own.
    void aControlAtADestroyedOnesAddressGetsItsNotice() {
        TFixture fixture;
        const QWidget* gone = fixture.Last;
        delete fixture.Last;
        auto* next = Place(new TFontProbe("next", fixture.Log), &fixture.Form, "Next", 0, 100, 10, 10);
        if (next != gone) QSKIP("the allocator gave the new control another address");
        next->setFont(MakeFont("Arial", 17));
        fixture.Form.show();
        QCOMPARE(next->Notices, std::vector<int>{17});
    }
};

QTEST_MAIN(TFontSettlingTest)
#include "font_settling_qtest.moc"
