// A message box is at least as wide as a window manager's title bar needs to show its title whole.
#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QtTest>

#include "platform/message_boxes.h"

using namespace ortex;

class TMessageBoxWidthTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { SetMessageBoxObserver({}); }

    // A title bar as common desktops draw one: the title in a bold sans font of 13 pixels,
    // beside the window icon and the minimise, maximise and close buttons with their margins.
    void boxIsAsWideAsItsTitleBarNeeds_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("verdict of the task") << int(TBoxKind::System) << "Результат"
                                             << "Правильно";
        QTest::newRow("short text, long title")
            << int(TBoxKind::System) << "Результат проверки расчета конфигурации"
            << "Да";
        QTest::newRow("information box") << int(TBoxKind::Info) << "Ортекс"
                                         << "Нет";
    }

    void boxIsAsWideAsItsTitleBarNeeds() {
        QFETCH(int, kind);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFont titleFont(QStringLiteral("DejaVu Sans"));
        titleFont.setPixelSize(13);
        titleFont.setBold(true);
        const int needs = QFontMetrics(titleFont).horizontalAdvance(title) + 4 * 24 + 16;
        int width = 0;
        SetMessageBoxObserver([&](const TShownBox&) {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
                width = box->width();
        });
        if (kind == int(TBoxKind::System))
            ShowSystemMessage(title, text);
        else
            ShowInfoBox(text);
        QVERIFY2(width >= needs, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needs)));
        QVERIFY(width <= QApplication::primaryScreen()->availableGeometry().width());
    }
    // At a real desktop the box's layout is asked for again after it is shown (the window
    // manager's configure and activation arrive then); Qt then fits the box to its text once
    // more, and the box must stay as wide as its title.
    void boxKeepsItsWidthWhenItsLayoutIsRedone() {
        QFont titleFont(QStringLiteral("DejaVu Sans"));
        titleFont.setPixelSize(13);
        titleFont.setBold(true);
        const int needs = QFontMetrics(titleFont).horizontalAdvance(QStringLiteral("Результат")) + 4 * 24 + 16;
        int width = 0;
        SetMessageBoxObserver([&](const TShownBox&) {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                QEvent layoutRequest(QEvent::LayoutRequest);
                QCoreApplication::sendEvent(box, &layoutRequest);
                width = box->width();
            }
        });
        ShowSystemMessage(QStringLiteral("Результат"), QStringLiteral("Правильно"));
        QVERIFY2(width >= needs, qPrintable(QStringLiteral("%1 < %2").arg(width).arg(needs)));
    }
};

QTEST_MAIN(TMessageBoxWidthTest)
#include "message_box_width_qtest.moc"
