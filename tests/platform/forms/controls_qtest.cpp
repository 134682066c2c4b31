// Controls the windows rely on: the key filter of text fields, the pick notice of drop-down
// lists, picture areas that keep their picture on a failed load, and the font mapping.
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCompleter>
#include <QFontInfo>
#include <QFontMetrics>
#include <QFrame>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>
#include <fstream>

#include "platform/application.h"
#include "platform/controls.h"
#include "platform/fonts.h"
#include "platform/form.h"
#include "platform/message_boxes.h"
#include "platform/pictures/picture_writers.h"

using namespace ortex;

class TControlsTest : public QObject {
    Q_OBJECT

private slots:
    // A raised panel draws its own edge: the pixels of the style's raised panel frame around a
    // panel of the program's colours, enabled or not, with an opaque control inside (the clip
    // is then no plain rectangle), down to a panel two pixels wide.
    void panelEdgeIsTheStylesRaisedFrame_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("the cover") << QSize(809, 601) << QColor(255, 255, 255);
        QTest::newRow("button face") << QSize(40, 20) << QColor(240, 240, 240);
        QTest::newRow("two pixels") << QSize(2, 2) << QColor(10, 200, 30);
    }
    void panelEdgeIsTheStylesRaisedFrame() {
        QFETCH(QSize, size);
        QFETCH(QColor, colour);
        for (const bool enabled : {true, false}) {
            QWidget parent;
            TPanel panel(&parent, colour);
            QFrame frame(&parent);
            frame.setFrameStyle(QFrame::Panel | QFrame::Raised);
            frame.setPalette(panel.palette());
            frame.setAutoFillBackground(true);
            QImage shots[2];
            QFrame* frames[2] = {&panel, &frame};
            for (int i = 0; i < 2; ++i) {
                frames[i]->setGeometry(QRect(QPoint(3, 3), size));
                auto* inside = new QWidget(frames[i]);
                inside->setAutoFillBackground(true);
                inside->setGeometry(1, 1, 1, 1);
                frames[i]->setEnabled(enabled);
                shots[i] = QImage(size, QImage::Format_RGB32);
                frames[i]->render(&shots[i]);
            }
            QVERIFY2(shots[0] == shots[1], enabled ? "enabled" : "disabled");
        }
    }

    void editKeyHandlerSeesTypedCharactersAndCanDiscardThem() {
        TEdit edit;
        std::vector<char16_t> seen;
        // The handler takes the key by reference, and setting it to 0 discards the key. It records
        // the key before filtering, so seen also holds the characters that never reach the text.
        edit.OnKeyPress = [&](char16_t& key) {
            seen.push_back(key);
            const bool digit = key >= u'0' && key <= u'9';
            if (!digit && key != 8) key = 0;
        };
        edit.show();
        QTest::keyClicks(&edit, QStringLiteral("1a-2,"));
        QCOMPARE(edit.text(), QStringLiteral("12"));
        QTest::keyClick(&edit, Qt::Key_Backspace);
        QCOMPARE(edit.text(), QStringLiteral("1"));
        QTest::keyClick(&edit, Qt::Key_Return);
        // Backspace and Return reach the handler as the codes 8 and 13. The filter lets 8 through,
        // which is why the deletion above takes effect, and sets 13 to 0 like any other key that
        // is not a digit.
        const std::vector<char16_t> expected = {u'1', u'a', u'-', u'2', u',', 8, 13};
        QCOMPARE(seen, expected);
        // Pasted text does not pass through the handler.
        edit.insert(QStringLiteral("x"));
        // The filter would have discarded an x, so its presence shows that insert went around the
        // handler.
        QCOMPARE(edit.text(), QStringLiteral("1x"));
    }

    void comboBoxReportsAPickAfterItsTextChangedAndNotWhileTyping() {
        TComboBox combo;
        combo.addItems({QStringLiteral("-5 дБ"), QStringLiteral("-13 дБ"), QStringLiteral("-17 дБ")});
        // This text matches none of the items, so the field starts with something that no pick
        // could have produced.
        combo.SetText(QStringLiteral("Уровень"));
        std::vector<QString> picks;
        // The text is read at the moment of the notice. A notice sent before the text changed
        // would store the old text and fail the comparison with the current item below.
        combo.OnClick = [&] { picks.push_back(combo.Text()); };
        combo.show();
        QCOMPARE(combo.Text(), QStringLiteral("Уровень"));
        QTest::keyClicks(combo.lineEdit(), QStringLiteral("abc"));
        QVERIFY(picks.empty());
        // A pick with the arrow keys and one from the list.
        QTest::keyClick(&combo, Qt::Key_Down);
        QCOMPARE(picks.size(), size_t(1));
        QCOMPARE(picks.back(), combo.itemText(combo.currentIndex()));
        combo.setCurrentIndex(0);
        // Emitting activated stands for a pick from the open list. The index change just before it
        // is made by code, and the two steps together may add only one notice, taking the count
        // from 1 to 2.
        emit combo.activated(1);
        QCOMPARE(picks.size(), size_t(2));
    }

    // Items added unpicked leave the pick and the field's text as they were: no notice of a
    // changed text, also for a list that was empty (where QComboBox would pick the first item).
    void comboBoxAddsItemsWithoutPickingOne_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("picked");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty list, empty field") << QStringList{} << -1 << QString();
        QTest::newRow("empty list, a prompt") << QStringList{} << -1 << QStringLiteral("Канал");
        QTest::newRow("an item picked") << QStringList{QStringLiteral("0")} << 0
                                        << QStringLiteral("0");
    }

    void comboBoxAddsItemsWithoutPickingOne() {
        QFETCH(QStringList, before);
        QFETCH(int, picked);
        QFETCH(QString, text);
        TComboBox combo;
        combo.addItems(before);
        combo.setCurrentIndex(picked);
        combo.SetText(text);
        int changes = 0;
        combo.OnChange = [&] { ++changes; };
        combo.AddItemsUnpicked({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
        QCOMPARE(combo.count(), int(before.size()) + 3);
        QCOMPARE(combo.itemText(combo.count() - 1), QStringLiteral("3"));
        QCOMPARE(combo.currentIndex(), picked);
        QCOMPARE(combo.Text(), text);
        QCOMPARE(changes, 0);
        // The items are there to pick.
        combo.show();
        QTest::keyClick(&combo, Qt::Key_Down);
        QCOMPARE(combo.Text(), QStringLiteral("1"));
    }

    // The list's view is made when the list first opens, not before, and then draws its items
    // at the height asked for, also when the height was asked for after an earlier opening.
    void comboBoxMakesItsListWhenOpenedWithItemsOfTheHeightAskedFor_data() {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("openedBefore");
        QTest::newRow("16, first opening") << 16 << false;
        QTest::newRow("30, first opening") << 30 << false;
        QTest::newRow("16, set after an opening") << 16 << true;
    }

    void comboBoxMakesItsListWhenOpenedWithItemsOfTheHeightAskedFor() {
        QFETCH(int, height);
        QFETCH(bool, openedBefore);
        TComboBox combo;
        combo.addItems({QStringLiteral("1 кГц"), QStringLiteral("2 кГц"), QStringLiteral("3 кГц")});
        combo.show();
        if (openedBefore) {
            combo.showPopup();
            combo.hidePopup();
        } else {
            QVERIFY(!combo.findChild<QAbstractItemView*>());
        }
        combo.SetItemHeight(height);
        if (!openedBefore) QVERIFY(!combo.findChild<QAbstractItemView*>());
        combo.showPopup();
        const QAbstractItemView* view = combo.view();
        for (int row = 0; row < combo.count(); ++row)
            QCOMPARE(view->visualRect(combo.model()->index(row, 0)).height(), height);
        combo.hidePopup();
    }

    // Typing into the field completes an item's text inline as an editable QComboBox does with
    // its own completer: the same text, selection and cursor, and the same item taken by Enter.
    void comboBoxCompletesTypedTextAsQComboBox_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("focused");
        QTest::newRow("first of two") << QStringLiteral("1") << true;
        QTest::newRow("longer prefix") << QStringLiteral("10") << true;
        QTest::newRow("other case") << QStringLiteral("lE") << true;
        QTest::newRow("no item") << QStringLiteral("7") << true;
        QTest::newRow("keys to an unfocused field") << QStringLiteral("le") << false;
    }

    void comboBoxCompletesTypedTextAsQComboBox() {
        QFETCH(QString, typed);
        QFETCH(bool, focused);
        QWidget window;
        QLineEdit elsewhere(&window);
        TComboBox ours(&window);
        QComboBox qt(&window);
        qt.setEditable(true);
        qt.setInsertPolicy(QComboBox::NoInsert);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // What the field shows after the keys, and the item Enter takes then.
        const auto type = [&](QComboBox& combo) {
            combo.addItems({QStringLiteral("1 кГц"), QStringLiteral("10 кГц"), QStringLiteral("Level 2")});
            combo.setCurrentIndex(-1);
            QWidget* target = &combo;
            if (focused) {
                combo.setFocus();
            } else {
                elsewhere.setFocus();
                target = combo.lineEdit();
            }
            QTest::keyClicks(target, typed);
            const QLineEdit* edit = combo.lineEdit();
            const QStringList shown = {edit->text(), edit->selectedText(), QString::number(edit->cursorPosition())};
            QTest::keyClick(target, Qt::Key_Return);
            return std::make_pair(shown, combo.currentIndex());
        };
        const auto expected = type(qt);
        QCOMPARE(type(ours), expected);
        if (typed == QStringLiteral("1")) QCOMPARE(expected.first, (QStringList{"1 кГц", " кГц", "1"}));
    }

    // The completer is Qt's own, made when the field is polished, not when the list is built: a
    // list in a window that has not settled has none yet.
    void comboBoxMakesQtsCompleterWhenPolished() {
        TForm form(QStringLiteral("Form4"));
        auto* ours = new TComboBox(&form);
        ours->addItems({QStringLiteral("1 кГц"), QStringLiteral("2 кГц")});
        QComboBox qt;
        qt.setEditable(true);
        QVERIFY(ours->completer() == nullptr);
        form.SettleFonts();
        const QCompleter* made = ours->completer();
        QVERIFY(made != nullptr);
        QCOMPARE(made->model(), ours->model());
        QCOMPARE(made->widget(), ours);
        QCOMPARE(made->caseSensitivity(), qt.completer()->caseSensitivity());
        QCOMPARE(made->completionMode(), qt.completer()->completionMode());
        QCOMPARE(made->completionColumn(), qt.completer()->completionColumn());
        QCOMPARE(made->filterMode(), qt.completer()->filterMode());
        QCOMPARE(made->modelSorting(), qt.completer()->modelSorting());
    }

    // A list given its text in a window that has not settled yet lays the text out only when
    // polished, in its final font; the text is readable all the while, and the field shows it as
    // a field given its text in a shown window does.
    void comboBoxLaysItsTextOutWhenPolished() {
        TForm form(QStringLiteral("Form4"));
        form.resize(300, 100);
        const auto make = [&](int top) {
            auto* list = Place(new TComboBox(), &form, "List", 8, top, 113, 24);
            list->setFont(MakeFont("Arial", 13, fsBold));
            list->AddItemsUnpicked({QStringLiteral("1 кГц"), QStringLiteral("2 кГц")});
            return list;
        };
        TComboBox* early = make(8);
        TComboBox* late = make(48);
        const QString text = QStringLiteral("Частота");
        early->SetText(text);
        QCOMPARE(early->Text(), text);
        QCOMPARE(early->lineEdit()->text(), text);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(early);
        QVERIFY(accessible != nullptr);
        QCOMPARE(accessible->text(QAccessible::Value), text);
        // Qt would lay it out at once, in the font the field has before the window settles.
        QCOMPARE(early->lineEdit()->displayText(), QString());
        form.SettleFonts();
        QCOMPARE(early->lineEdit()->displayText(), text);
        QCOMPARE(early->lineEdit()->echoMode(), QLineEdit::Normal);
        form.show();
        late->SetText(text);
        QCOMPARE(early->lineEdit()->cursorPosition(), late->lineEdit()->cursorPosition());
        QCOMPARE(early->grab().toImage(), late->grab().toImage());
    }

    void pictureAreaKeepsItsPictureWhenALoadFails() {
        TImage image;
        TPicture picture;
        picture.Kind = TPictureKind::Bitmap;
        // The width of 3 serves as the mark by which the old picture is recognised after the
        // failed load.
        picture.Image = TBitmap(3, 2);
        image.SetPicture(picture);
        std::vector<TShownBox> boxes;
        QVERIFY_THROWS_EXCEPTION(std::exception, image.LoadFromFile("/nonexistent/r1.jpg"));
        QCOMPARE(image.Picture().Image.Width(), 3);
        // The kind is checked as well as the image, so a load that changed only one of them before
        // throwing would be noticed.
        QCOMPARE(image.Picture().Kind, TPictureKind::Bitmap);
    }

    // A load that decodes later fails at the load, as the decoding load does, and keeps the
    // previous picture.
    void laterLoadFailsAtOnceAsTheDecodingLoad_data() {
        QTest::addColumn<QByteArray>("bytes");  // empty: no file
        const std::vector<uint8_t> good = pictures::WriteJpeg(pictures::QuadrantRecipe());
        const QByteArray jpeg(reinterpret_cast<const char*>(good.data()), qsizetype(good.size()));
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("truncated") << jpeg.left(jpeg.size() / 2);
        QTest::newRow("no end marker") << jpeg.chopped(2);
        QTest::newRow("not a JPEG") << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10);
    }
    void laterLoadFailsAtOnceAsTheDecodingLoad() {
        QFETCH(QByteArray, bytes);
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("r1.jpg")).toStdString();
        if (!bytes.isEmpty()) std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
        std::string expected;
        try {
            TImage().LoadFromFile(path);
        } catch (const std::exception& error) {
            expected = error.what();
        }
        QVERIFY(!expected.empty());
        TImage image;
        TPicture picture;
        picture.Kind = TPictureKind::Bitmap;
        picture.Image = TBitmap(3, 2);
        image.SetPicture(picture);
        try {
            image.LoadFromFileLater(path);
            QFAIL("loaded");
        } catch (const std::exception& error) {
            QCOMPARE(std::string(error.what()), expected);
        }
        QCOMPARE(image.Picture().Image.Width(), 3);
    }

    // What a later decoded picture shows is the file as it was at the load, first painted or read.
    void laterLoadShowsTheFileAsItWasRead() {
        QTemporaryDir dir;
        const std::string path = dir.filePath(QStringLiteral("r1.jpg")).toStdString();
        const std::vector<uint8_t> good = pictures::WriteJpeg(pictures::QuadrantRecipe());
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(good.data()), qsizetype(good.size()));
        TImage painted;
        painted.resize(16, 16);
        painted.LoadFromFileLater(path);
        TImage read;
        read.LoadFromFileLater(path);
        std::ofstream(path, std::ios::binary | std::ios::trunc).write("garbage", 7);
        // Red top left, blue bottom left, as the file held them.
        const QImage shot = painted.grab().toImage();
        QVERIFY(qRed(shot.pixel(2, 2)) > 200 && qBlue(shot.pixel(2, 2)) < 60);
        QVERIFY(qBlue(shot.pixel(2, 13)) > 200 && qRed(shot.pixel(2, 13)) < 60);
        QCOMPARE(read.Picture().Kind, TPictureKind::Jpeg);
        QCOMPARE(read.Picture().Image.Width(), 16);
        QCOMPARE(read.Picture().Image.Height(), 16);
    }

    // The second column holds the family that must really be chosen, so these fonts have to be
    // installed where the test runs.
    void windowFontsMapToInstalledFacesWithCyrillicGlyphs_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<QString>("family");
        QTest::newRow("MS Sans Serif") << "MS Sans Serif" << "Liberation Sans";
        QTest::newRow("Arial") << "Arial" << "Liberation Sans";
        QTest::newRow("Arial Black") << "Arial Black" << "DejaVu Sans";
        QTest::newRow("Times New Roman") << "Times New Roman" << "Liberation Serif";
    }

    void windowFontsMapToInstalledFacesWithCyrillicGlyphs() {
        QFETCH(QString, face);
        QFETCH(QString, family);
        const QFont font = MakeFont(face, 19, fsBold);
        // QFontInfo reports the font that was actually matched, while QFont::family would only
        // repeat the family asked for.
        QCOMPARE(QFontInfo(font).family(), family);
        QCOMPARE(font.pixelSize(), 19);
        const QFontMetrics metrics(font);
        // Ё and ё lie outside the continuous run of the other Russian letters in Unicode, and № is
        // outside the Cyrillic block, so a face may have the rest and lack these.
        for (QChar c : QStringLiteral("ЖЁжёЩъ№")) QVERIFY(metrics.inFont(c));
    }

    // Controls coloured one after another each keep what else their own palette holds: the text
    // colour set on them or on their parent, their background, and which colours are their own.
    void colouredControlsKeepTheRestOfTheirPalettes() {
        QWidget form;
        SetColour(&form, QColor(240, 240, 240));
        auto* blueText = new QWidget(&form);
        SetFontColour(blueText, Qt::blue);
        auto* plain = new QWidget(&form);
        auto* redText = new QWidget(&form);
        SetFontColour(redText, Qt::red);
        auto* ownBlack = new QWidget(&form);  // the palette of its siblings, its text colour its own
        QPalette own = ownBlack->palette();
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            own.setColor(group, QPalette::WindowText, own.color(group, QPalette::WindowText));
        ownBlack->setPalette(own);
        auto* inBlue = new QWidget(blueText);
        auto* green = new QWidget(&form);
        auto* plainToo = new QWidget(&form);
        const struct {
            QWidget* Control;
            QColor Colour;
            QColor Text;
        } steps[] = {{plain, Qt::white, Qt::black},  {ownBlack, Qt::white, Qt::black},
                     {redText, Qt::white, Qt::red},  {inBlue, Qt::white, Qt::blue},
                     {green, Qt::green, Qt::black},  {plainToo, Qt::white, Qt::black}};
        for (const auto& step : steps) SetColour(step.Control, step.Colour);
        for (const auto& step : steps) {
            const QPalette palette = step.Control->palette();
            for (QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::Button})
                QCOMPARE(palette.color(role), step.Colour);
            QCOMPARE(palette.color(QPalette::WindowText), step.Text);
            QVERIFY(step.Control->autoFillBackground());
        }
        QCOMPARE(form.palette().color(QPalette::Window), QColor(240, 240, 240));
        // A new text colour of the form reaches the controls that took theirs from it, and only them.
        SetFontColour(&form, Qt::darkCyan);
        QCOMPARE(plain->palette().color(QPalette::WindowText), QColor(Qt::darkCyan));
        QCOMPARE(plainToo->palette().color(QPalette::WindowText), QColor(Qt::darkCyan));
        QCOMPARE(green->palette().color(QPalette::WindowText), QColor(Qt::darkCyan));
        QCOMPARE(ownBlack->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(redText->palette().color(QPalette::WindowText), QColor(Qt::red));
        QCOMPARE(inBlue->palette().color(QPalette::WindowText), QColor(Qt::blue));
        // The same for the text colour: each keeps its own background.
        SetFontColour(plain, Qt::red);
        SetFontColour(green, Qt::red);
        QCOMPARE(plain->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(green->palette().color(QPalette::Window), QColor(Qt::green));
        for (QWidget* control : {plain, green}) {
            for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
                QCOMPARE(control->palette().color(role), QColor(Qt::red));
        }
    }

    // Fonts asked for again are handed out from those made before: each request still gets the
    // font it names, and a caller that changes its copy changes no other.
    void fontsAskedForAgainAreTheFontsNamed_data() {
        QTest::addColumn<QString>("face");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<unsigned>("styles");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("weight");
        QTest::newRow("bold 13") << "MS Sans Serif" << 13 << unsigned(fsBold) << "Liberation Sans" << int(QFont::Bold);
        QTest::newRow("plain 13") << "MS Sans Serif" << 13 << unsigned(fsNone) << "Liberation Sans" << int(QFont::Normal);
        QTest::newRow("bold 16") << "MS Sans Serif" << 16 << unsigned(fsBold) << "Liberation Sans" << int(QFont::Bold);
        QTest::newRow("another face") << "Times New Roman" << 13 << unsigned(fsBold) << "Liberation Serif"
                                      << int(QFont::Bold);
        QTest::newRow("same face, other spelling") << "ms sans serif" << 13 << unsigned(fsItalic)
                                                   << "Liberation Sans" << int(QFont::Normal);
        QTest::newRow("no height") << "Arial" << 0 << unsigned(fsUnderline) << "Liberation Sans"
                                   << int(QFont::Normal);
    }

    void fontsAskedForAgainAreTheFontsNamed() {
        QFETCH(QString, face);
        QFETCH(int, pixels);
        QFETCH(unsigned, styles);
        QFETCH(QString, family);
        QFETCH(int, weight);
        // Every row is asked for after the others, so that each request may meet a stored font.
        QFont changed = MakeFont(face, pixels, styles);
        changed.setPixelSize(40);
        changed.setItalic(!changed.italic());
        for (int round = 0; round < 2; ++round) {
            const QFont font = MakeFont(face, pixels, styles);
            QCOMPARE(font.family(), family);
            QCOMPARE(font.pixelSize(), pixels > 0 ? pixels : 11);
            QCOMPARE(int(font.weight()), weight);
            QCOMPARE(font.italic(), (styles & fsItalic) != 0);
            QCOMPARE(font.underline(), (styles & fsUnderline) != 0);
            QCOMPARE(font.styleStrategy(), QFont::PreferAntialias);
        }
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Called after QApplication exists and before the first control is built; this order is why
    // the test has its own main instead of QTEST_MAIN.
    Application();
    TControlsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "controls_qtest.moc"
