// Plain labels size themselves to their text unless told otherwise, and a group box draws every
// line of its caption where the controls in the box leave it visible.
#include <QLineEdit>
#include <QtTest>

#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/text/text_fit.h"

using namespace ortex;
using namespace ortex::testing;

class TCaptionsTest : public QObject {
    Q_OBJECT

private slots:
    // The label is placed at its designed size, as the windows place theirs, and then filled.
    void labelFollowsItsTextAndFont_data() {
        QTest::addColumn<bool>("autoSize");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("pixels");
        QTest::newRow("reading longer than the design") << true << "-13,7 Дб" << 27;
        QTest::newRow("shorter than the design") << true << "0" << 27;
        QTest::newRow("two lines") << true << "Транзитных\r\nканалов" << 19;
        QTest::newRow("empty keeps a line") << true << "" << 27;
        QTest::newRow("fixed size stays") << false << "-13,7 Дб" << 27;
    }

    void labelFollowsItsTextAndFont() {
        QFETCH(bool, autoSize);
        QFETCH(QString, caption);
        QFETCH(int, pixels);
        QWidget parent;
        auto* label = Place(new TLabel(), &parent, "Label1", 400, 440, 81, 32);
        label->SetAutoSize(autoSize);
        label->setFont(MakeFont("Arial", pixels));
        label->SetCaption(caption);
        const QFontMetrics metrics(label->font());
        const QString shown =
            caption.isEmpty() ? QStringLiteral(" ") : QString(caption).replace("\r\n", "\n");
        const QSize text = metrics.size(0, shown);
        QCOMPARE(label->pos(), QPoint(400, 440));
        QCOMPARE(label->size(), autoSize ? text : QSize(81, 32));
        if (!autoSize) return;
        // A larger font afterwards takes the label along.
        label->setFont(MakeFont("Arial", pixels + 8));
        QCOMPARE(label->size(), QFontMetrics(label->font()).size(0, shown));
    }

    // A box with an entry where its caption's second line would start: the line shows whole, and
    // a one-line caption draws as the plain group box does.
    void groupBoxDrawsEveryCaptionLineClearOfItsControls() {
        QWidget parent;
        parent.resize(300, 200);
        auto* box = Place(new TGroupBox(), &parent, "GroupBox4", 10, 10, 129, 65);
        box->setFont(MakeFont("Times New Roman", 16, fsBold));
        SetColour(box, QColor(240, 240, 240));
        Place(new QLineEdit(), box, "Edit1", 8, 24, 49, 27);
        parent.show();
        box->setTitle(QStringLiteral("Евроконструкив"));
        const QImage first = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QGroupBox plain;
        plain.setParent(&parent);
        plain.setGeometry(box->geometry());
        plain.setFont(box->font());
        SetColour(&plain, QColor(240, 240, 240));
        plain.setTitle(box->title());
        Place(new QLineEdit(), &plain, "Edit1", 8, 24, 49, 27);
        const QImage plainFirst = plain.grab().toImage().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(DifferingPixels(first, plainFirst), 0);

        box->setTitle(QStringLiteral("Евроконструкив\r\n3U84TE"));
        const QImage both = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int whole = InkOf(QStringLiteral("3U84TE"), box->font(),
                                box->palette().color(QPalette::WindowText), QColor(240, 240, 240));
        QVERIFY(whole > 50);
        QVERIFY2(DifferingPixels(first, both) >= whole * 9 / 10,
                 qPrintable(QStringLiteral("%1 of %2").arg(DifferingPixels(first, both)).arg(whole)));
    }
};

QTEST_MAIN(TCaptionsTest)
#include "captions_qtest.moc"
