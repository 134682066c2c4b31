// The content floor of the start-up comparison: plain Qt widgets drawing what the cover shows at
// start (the title in its font, the logo, the start button's face) in a maximised white window,
// with one hidden text browser, as the main window holds one. The pictures go through the
// program's own decoders, which any version of the lesson must use.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QTextBrowser>
#include <QWidget>

#include "platform/controls.h"
#include "platform/fonts.h"
#include "shell/Lesson.h"
#include "startup_probe.h"

namespace {

QLabel* PictureLabel(QWidget* parent, const QString& resource, int left, int top) {
    const ortex::TPicture picture = ortex::StoredPicture(resource);
    const ortex::TBitmap& bitmap = picture.Image;
    const QImage image(bitmap.Bits(), bitmap.Width(), bitmap.Height(), bitmap.BytesPerLine(),
                       QImage::Format_BGR888);
    auto* label = new QLabel(parent);
    label->setPixmap(QPixmap::fromImage(image));
    label->setGeometry(left, top, bitmap.Width(), bitmap.Height());
    return label;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ortex::bench::TStartupProbe probe(argc, argv);
    ortex::InitLessonResources();
    QWidget window;
    window.setWindowTitle("Меню");
    QPalette white = window.palette();
    white.setColor(QPalette::Window, Qt::white);
    window.setPalette(white);
    window.setAutoFillBackground(true);

    auto* title = new QLabel(
        QStringLiteral("Лабораторно - практическое занятие      \"Изучение гибкого мультиплексора\""), &window);
    title->setFont(ortex::MakeFont("MS Sans Serif", 32, ortex::fsBold));
    QPalette olive = title->palette();
    olive.setColor(QPalette::WindowText, QColor(128, 128, 0));
    title->setPalette(olive);
    title->setWordWrap(true);
    title->setGeometry(128, 96, 609, 105);
    PictureLabel(&window, ":/ui/logo.jpg", 352, 8);
    PictureLabel(&window, ":/ui/start_leave.bmp", 336, 352);
    auto* browser = new QTextBrowser(&window);
    browser->setGeometry(184, 136, 473, 249);
    browser->hide();

    probe.WatchFloor(&window);
    window.showMaximized();
    return QApplication::exec();
}
