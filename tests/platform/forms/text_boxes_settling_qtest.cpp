// A memo lays out its text, and a group box fits its frame to its caption, only once polished:
// in a form not shown yet, when the form settles its fonts. Their texts are readable at once, and
// once settled they are what Qt's own controls are, laid out, framed and drawn alike.
#include <QAccessible>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QtTest>

#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/form.h"
#include "platform/text/text_fit.h"

using namespace ortex;
using namespace ortex::testing;

namespace {

// Where every block of a text box's document lies and how many lines it has: what its layout
// made of the text.
struct TBlockPlace {
    QRectF Place;
    int Lines = 0;
    bool operator==(const TBlockPlace& other) const { return Place == other.Place && Lines == other.Lines; }
};

QList<TBlockPlace> Places(const QPlainTextEdit* memo) {
    QList<TBlockPlace> places;
    for (QTextBlock block = memo->document()->firstBlock(); block.isValid(); block = block.next()) {
        places.append({memo->document()->documentLayout()->blockBoundingRect(block), block.layout()->lineCount()});
    }
    return places;
}

bool AnyLaidOut(const QPlainTextEdit* memo) {
    for (QTextBlock block = memo->document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block.layout()->lineCount() > 0) return true;
    }
    return false;
}

// A question box as the test window builds it: a box in a large font, with a memo of its own
// font, set up before the memo's font is given; in a form not shown yet, and the same with Qt's
// own controls in a plain window beside it.
template <class Box, class Memo>
struct TQuestion {
    Box* GroupBox;
    Memo* Text;

    TQuestion(QWidget* parent, const QString& title, const QString& text) {
        GroupBox = Place(new Box(), parent, "GroupBox1", 0, 0, 300, 169);
        GroupBox->setTitle(title);
        SetColour(GroupBox, QColor(192, 220, 192));
        GroupBox->setFont(MakeFont("Arial Black", 19, fsBold));
        Text = Place(new Memo(), GroupBox, "Memo1", 0, 24, 300, 129);
        Text->setPlainText(text);
        Text->setReadOnly(true);
        Text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        Text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        Text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        Text->setFont(MakeFont("MS Sans Serif", 16, fsBold));
        SetColour(Text, QColor(192, 220, 192));
    }
};

struct TFixture {
    TForm Form{QStringLiteral("Form3")};
    QWidget Plain;
    TQuestion<TGroupBox, TMemo> Held;
    TQuestion<QGroupBox, QPlainTextEdit> Qt;

    TFixture(const QString& title, const QString& text)
        : Held(&Form, title, text), Qt(&Plain, title, text) {
        Form.resize(300, 169);
        Plain.resize(300, 169);
        Form.setFont(MakeFont("MS Sans Serif", 11));
        Plain.setFont(Form.font());
    }
};

QImage Shot(QWidget* widget) { return widget->grab().toImage().convertToFormat(QImage::Format_RGB32); }

}  // namespace

class TTextBoxesSettlingTest : public QObject {
    Q_OBJECT

private slots:
    void memoLaysOutItsTextWhenSettled_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("later");
        QTest::newRow("one line") << "Memo1"
                                  << "Сколько потоков E1 принимает модуль 4Е1?";
        QTest::newRow("wrapped") << QString("Какой модуль ОРТЕКС обеспечивает подключение каналов тональной частоты "
                                            "к цифровому потоку мультиплексора?")
                                 << "Один";
        QTest::newRow("several lines, then fewer") << "первая\nвторая\nтретья\nчетвертая"
                                                   << "одна\nдругая";
        QTest::newRow("one line, then more") << "одна" << "первая\nвторая\nтретья";
    }

    void memoLaysOutItsTextWhenSettled() {
        QFETCH(QString, text);
        QFETCH(QString, later);
        TFixture f(QStringLiteral("Вопрос"), text);
        TMemo* memo = f.Held.Text;
        // Qt lays a one-block text out as it comes in (more blocks when they are first asked
        // about); the memo of a form not shown keeps it unmeasured either way.
        const bool oneBlock = !text.contains(QLatin1Char('\n'));
        QCOMPARE(AnyLaidOut(f.Qt.Text), oneBlock);
        QCOMPARE(memo->toPlainText(), text);
        QVERIFY(!AnyLaidOut(memo));
        QVERIFY(Places(memo).first().Place.isEmpty());
        QCoreApplication::processEvents();
        QVERIFY(!AnyLaidOut(memo));

        f.Form.SettleFonts();
        f.Plain.show();
        f.Qt.Text->ensurePolished();
        QCOMPARE(memo->font(), f.Qt.Text->font());
        // Laid out as it settles, so that the first showing finds the font loaded; in the memo's
        // own font, not the box's it had when the text came in.
        QCOMPARE(AnyLaidOut(memo), oneBlock);
        f.Form.show();
        QCOMPARE(Places(memo), Places(f.Qt.Text));
        QCOMPARE(DifferingPixels(Shot(memo->viewport()), Shot(f.Qt.Text->viewport())), 0);

        // Settled, a new text is laid out as Qt lays it out, whatever blocks it had before.
        memo->setPlainText(later);
        f.Qt.Text->setPlainText(later);
        QCOMPARE(Places(memo), Places(f.Qt.Text));
        QCOMPARE(DifferingPixels(Shot(memo->viewport()), Shot(f.Qt.Text->viewport())), 0);
    }

    void groupBoxFramesItsCaptionWhenSettled_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("later");
        QTest::newRow("caption, then another") << "Вопрос"
                                               << "1";
        QTest::newRow("caption, then none") << "Вопрос" << "";
        QTest::newRow("none, then a caption") << "" << "15";
    }

    void groupBoxFramesItsCaptionWhenSettled() {
        QFETCH(QString, title);
        QFETCH(QString, later);
        TFixture f(title, QStringLiteral("Memo1"));
        TGroupBox* box = f.Held.GroupBox;
        // The caption is there at once, for the program and for screen readers; Qt fits the frame
        // to it at once, the box of a form not shown yet keeps the frame of a box without one.
        QCOMPARE(box->title(), title);
        QCOMPARE(QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name), title);
        if (!title.isEmpty()) QVERIFY(box->contentsMargins().top() < f.Qt.GroupBox->contentsMargins().top());

        f.Form.SettleFonts();
        f.Plain.show();
        QCOMPARE(box->contentsMargins(), f.Qt.GroupBox->contentsMargins());
        f.Form.show();
        QCOMPARE(DifferingPixels(Shot(box), Shot(f.Qt.GroupBox)), 0);

        box->setTitle(later);
        f.Qt.GroupBox->setTitle(later);
        QCOMPARE(box->contentsMargins(), f.Qt.GroupBox->contentsMargins());
        QCOMPARE(DifferingPixels(Shot(box), Shot(f.Qt.GroupBox)), 0);
    }

    // A memo outside a form lays its text out once polished, in the first pass of the event loop
    // as Qt polishes new controls, or when shown.
    void memoOutsideAFormLaysOutWhenPolished() {
        QWidget window;
        auto* memo = new TMemo(&window);
        memo->setPlainText(QStringLiteral("Memo1"));
        QVERIFY(!AnyLaidOut(memo));
        QCoreApplication::processEvents();
        QVERIFY(memo->testAttribute(Qt::WA_WState_Polished));
        QVERIFY(AnyLaidOut(memo));
        memo->setPlainText(QStringLiteral("другой"));
        QVERIFY(AnyLaidOut(memo));
    }
};

QTEST_MAIN(TTextBoxesSettlingTest)
#include "text_boxes_settling_qtest.moc"
