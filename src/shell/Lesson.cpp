// The composition of one lesson's run and the program's start-up.
#include "shell/Lesson.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTimer>
#include <csignal>
#include <functional>
#include <utility>

#include "bench/Unit4.h"
#include "bench/Unit6.h"
#include "bench/Unit7.h"
#include "platform/accessibility.h"
#include "platform/application.h"
#include "platform/binding.h"
#include "platform/message_boxes.h"
#include "platform/paths.h"
#include "shell/Unit1.h"
#include "shell/Unit9.h"
#include "task/Unit5.h"
#include "test/Unit3.h"
#include "test/Unit8.h"
#include "theory/Unit10.h"
#include "theory/Unit11.h"
#include "theory/Unit12.h"
#include "theory/Unit2.h"

static void InitResourcesOutsideNamespace() { Q_INIT_RESOURCE(resources); }

namespace ortex {

namespace {

TFormatSettings SystemFormat() {
    TFormatSettings format;
    const QString point = QLocale::system().decimalPoint();
    if (point.size() == 1 && point.at(0).unicode() < 0x80) format.DecimalSeparator = point.at(0).toLatin1();
    return format;
}

template <class Form>
Form* Create(TLesson& lesson) {
    auto* form = new Form(lesson);
    RunGuarded([form] { form->FormCreate(); });
    return form;
}

}  // namespace

void InitLessonResources() { InitResourcesOutsideNamespace(); }

TLesson::TLesson()
    : Format(SystemFormat()), State([] { return WorkDir(); }), Log([] { return WorkDir(); }) {
    InstallAccessibility();
}

TLesson::~TLesson() { DestroyWindows(); }

void TLesson::CreateWindows() {
    CreateMainWindow();
    CreateOtherWindows();
}

void TLesson::CreateMainWindow() {
    Form1 = Create<TForm1>(*this);
    Application().SetMainForm(Form1);
}

void TLesson::CreateOtherWindows() {
    if (Form2 != nullptr) return;
    Form2 = Create<TForm2>(*this);
    Form3 = Create<TForm3>(*this);
    Form4 = Create<TForm4>(*this);
    Form5 = Create<TForm5>(*this);
    Form6 = Create<TForm6>(*this);
    Form7 = Create<TForm7>(*this);
    Form8 = Create<TForm8>(*this);
    Form9 = Create<TForm9>(*this);
    Form10 = Create<TForm10>(*this);
    Form11 = Create<TForm11>(*this);
    Form12 = Create<TForm12>(*this);
}

void TLesson::DestroyWindows() {
    delete Form12;
    delete Form11;
    delete Form10;
    delete Form9;
    delete Form8;
    delete Form7;
    delete Form6;
    delete Form5;
    delete Form4;
    delete Form3;
    delete Form2;
    delete Form1;
    Form1 = nullptr;
    Form2 = nullptr;
    Form3 = nullptr;
    Form4 = nullptr;
    Form5 = nullptr;
    Form6 = nullptr;
    Form7 = nullptr;
    Form8 = nullptr;
    Form9 = nullptr;
    Form10 = nullptr;
    Form11 = nullptr;
    Form12 = nullptr;
}

namespace {

// Runs its action once, in the first pass of the event loop after the watched window's first
// paint (or after a second, should the window never be painted, say on a hidden desktop).
class TAfterFirstPaint : public QObject {
public:
    TAfterFirstPaint(QWidget* window, std::function<void()> action) : FAction(std::move(action)) {
        window->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { Run(); });
    }

    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !FPosted) {
            FPosted = true;
            QMetaObject::invokeMethod(this, [this] { Run(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Run() {
        if (!FAction) return;
        auto action = std::move(FAction);
        FAction = nullptr;
        if (!Application().Terminated()) action();
    }

    std::function<void()> FAction;
    bool FPosted = false;
};

}  // namespace

int RunLesson(QObject* firstPaintProbe) {
    // Past the file-size limit the system's default is to end the process in the middle of a
    // write; ignored, the write fails instead, the error box is shown and the log is rolled back.
    std::signal(SIGXFSZ, SIG_IGN);
    // One lesson per directory: a second copy would write its student's lines into the same log.
    const TLessonLock lock(WorkDir());
    if (lock.HeldByAnotherCopy()) {
        ShowInfoBox(QStringLiteral("В этой папке уже идет занятие: программа \"Ортекс\" уже запущена. "
                                   "Вторая копия закрывается, журнал занятия не изменен."));
        return SecondCopyExitCode;
    }
    InitLessonResources();
    Application().SetTitle(QStringLiteral("Ортекс"));
    QIcon icon;
    for (const char* name : {"icon_16_8bit", "icon_32_8bit", "icon_16", "icon_32", "icon_48", "icon_128"}) {
        icon.addFile(QStringLiteral(":/ui/%1.png").arg(QLatin1String(name)));
    }
    QApplication::setWindowIcon(icon);
    TLesson lesson;
    lesson.CreateMainWindow();
    TAfterFirstPaint rest(lesson.Form1, [&lesson] { lesson.CreateOtherWindows(); });
    // Installed last, the probe sees the first paint first and reports before the rest is built.
    if (firstPaintProbe != nullptr) lesson.Form1->installEventFilter(firstPaintProbe);
    lesson.Form1->Show();
    if (Application().Terminated()) return 0;
    return QApplication::exec();
}

}  // namespace ortex
