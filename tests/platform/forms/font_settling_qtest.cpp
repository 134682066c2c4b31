// A form's font work (font change notices, sizings that measure text) waits until the form is
// first shown, through the event loop's passes too; a plain Qt window gets its notices at once.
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

// Notes every font change notice it gets, with the pixel size of its font then.
class TFontProbe : public QWidget {
public:
    using QWidget::QWidget;
    std::vector<int> Notices;

protected:
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::FontChange) Notices.push_back(font().pixelSize());
        QWidget::changeEvent(event);
    }
};

// A hidden form with a probe, a self-sizing label and an effect label, built as the windows build
// theirs: placed at a designed size, then given a font and a text.
struct TFixture {
    TForm Form{QStringLiteral("Form9")};
    TFontProbe* Probe = Place(new TFontProbe(), &Form, "Probe", 0, 0, 10, 10);
    TLabel* Label = Place(new TLabel(), &Form, "Label1", 8, 8, 81, 32);
    TsLabelFX* Effect = Place(new TsLabelFX(), &Form, "sLabelFX1", 8, 60, 20, 20);
    std::vector<std::string> Order;

    TFixture() {
        Form.resize(400, 200);
        Probe->setFont(MakeFont("Arial", 13));
        Probe->setFont(MakeFont("Arial", 19));
        Label->setFont(MakeFont("Arial", 27));
        Label->SetCaption(QStringLiteral("-13,7 Дб"));
        Effect->setFont(MakeFont("Arial", 16, fsBold));
        Effect->SetAutoSize(true);
        Effect->SetCaption(QStringLiteral("Изучение гибкого мультиплексора"));
        WhenFontsReady(Probe, [this] { Order.push_back("first"); });
        WhenFontsReady(Label, [this] { Order.push_back("second " + std::to_string(Label->width())); });
    }

    QSize LabelText() const { return QFontMetrics(Label->font()).size(0, Label->text()); }
};

}  // namespace

class TFontSettlingTest : public QObject {
    Q_OBJECT

private slots:
    void fontWorkOfAHiddenFormWaitsForItsFirstShowing() {
        TFixture fixture;
        // Nothing measured yet: the fonts are set, the notices and sizings held.
        QCOMPARE(fixture.Probe->font().pixelSize(), 19);
        QVERIFY(fixture.Probe->Notices.empty());
        QCOMPARE(fixture.Label->size(), QSize(81, 32));
        QCOMPARE(fixture.Effect->size(), QSize(20, 20));
        QVERIFY(fixture.Order.empty());
        QVERIFY(!fixture.Form.FontsSettled());
        // Qt polishes new controls in the next passes of the event loop; that settles nothing.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QVERIFY(fixture.Form.testAttribute(Qt::WA_WState_Polished));
        QVERIFY(fixture.Probe->Notices.empty());
        QCOMPARE(fixture.Label->size(), QSize(81, 32));

        fixture.Form.show();
        QVERIFY(fixture.Form.FontsSettled());
        // One notice, with the font the control has by then; the sizings in the order asked, the
        // label's own before the later request that reads its width.
        QCOMPARE(fixture.Probe->Notices, std::vector<int>{19});
        QCOMPARE(fixture.Label->size(), fixture.LabelText());
        QCOMPARE(fixture.Effect->size(), fixture.Effect->sizeHint());
        QVERIFY(fixture.Effect->width() > 200);
        QCOMPARE(fixture.Order,
                 (std::vector<std::string>{"first", "second " + std::to_string(fixture.LabelText().width())}));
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
        QCOMPARE(fixture.Probe->Notices, std::vector<int>{19});
        fixture.Form.show();
        QCOMPARE(fixture.Probe->Notices, std::vector<int>{19});
        QCOMPARE(fixture.Order.size(), size_t(2));
    }

    // Once settled, and outside forms, the notices and sizings come at once, as Qt delivers them.
    void settledFormsAndPlainWindowsDeliverAtOnce() {
        TFixture fixture;
        fixture.Form.show();
        fixture.Probe->setFont(MakeFont("Arial", 11));
        QCOMPARE(fixture.Probe->Notices, (std::vector<int>{19, 11}));
        fixture.Label->SetCaption(QStringLiteral("0"));
        QCOMPARE(fixture.Label->size(), fixture.LabelText());
        bool ran = false;
        WhenFontsReady(fixture.Label, [&ran] { ran = true; });
        QVERIFY(ran);

        QWidget plain;
        auto* probe = new TFontProbe(&plain);
        probe->setFont(MakeFont("Arial", 13));
        QCOMPARE(probe->Notices, std::vector<int>{13});
        ran = false;
        WhenFontsReady(probe, [&ran] { ran = true; });
        QVERIFY(ran);
    }

    // A sizing waits for what the label is by then: turned to a fixed size meanwhile, it keeps
    // the size it was given; a control destroyed meanwhile is skipped.
    void heldWorkFollowsLaterChangesAndSkipsDestroyedControls() {
        TFixture fixture;
        fixture.Label->SetAutoSize(false);
        fixture.Label->setGeometry(8, 8, 81, 32);
        delete fixture.Probe;
        auto* gone = new TLabel(&fixture.Form);
        gone->setFont(MakeFont("Arial", 40));
        gone->SetCaption(QStringLiteral("ушел"));
        bool ranForGone = false;
        WhenFontsReady(gone, [&ranForGone] { ranForGone = true; });
        delete gone;
        fixture.Order.clear();

        fixture.Form.show();
        QCOMPARE(fixture.Label->size(), QSize(81, 32));
        QVERIFY(!ranForGone);
        QCOMPARE(fixture.Order, std::vector<std::string>{"second 81"});
    }
};

QTEST_MAIN(TFontSettlingTest)
#include "font_settling_qtest.moc"
