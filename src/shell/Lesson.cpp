// The composition of one lesson's run and the program's start-up.
#include "shell/Lesson.h"

#include <QApplication>
#include <QIcon>
#include <QLocale>
#include <QTimer>
#include <functional>
#include <utility>

#include "bench/Unit4.h"
#include "bench/Unit6.h"
#include "bench/Unit7.h"
#include "platform/application.h"
#include "platform/binding.h"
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

// The window is reachable through its pointer from the moment it exists, its creation handler
// included.
template <class Form>
void Create(TLesson& lesson, Form*& slot) {
    auto* form = new Form(lesson);
    slot = form;
    RunGuarded([form] { form->FormCreate(); });
}

}  // namespace

void InitLessonResources() { InitResourcesOutsideNamespace(); }

TLesson::TLesson()
    : Format(SystemFormat()), State([] { return WorkDir(); }), Log([] { return WorkDir(); }) {}

TLesson::~TLesson() { DestroyWindows(); }

void TLesson::CreateWindows() {
    CreateMainWindow();
    CreateOtherWindows();
}

void TLesson::CreateMainWindow() {
    Create(*this, Form1);
    Application().SetMainForm(Form1);
}

bool TLesson::CreateNextWindow() {
    if (AllWindowsCreated()) return false;
    // Counted before the creation runs, so that a call from inside it never creates it again.
    switch (FNextWindow++) {
    case 2: Create(*this, Form2); break;
    case 3: Create(*this, Form3); break;
    case 4: Create(*this, Form4); break;
    case 5: Create(*this, Form5); break;
    case 6: Create(*this, Form6); break;
    case 7: Create(*this, Form7); break;
    case 8: Create(*this, Form8); break;
    case 9: Create(*this, Form9); break;
    case 10: Create(*this, Form10); break;
    case 11: Create(*this, Form11); break;
    case 12: Create(*this, Form12); break;
    }
    return true;
}

void TLesson::CreateOtherWindows() {
    while (CreateNextWindow()) {
    }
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

// Creates the windows after the main window one per pass of the event loop: each step is a
// queued call, and Qt handles the calls queued during a pass only in the next one, after the
// input that arrived meanwhile. A step finds nothing to do once registration has created the
// rest; the building stops when the program ends.
class TWindowBuilder : public QObject {
public:
    TWindowBuilder(TLesson& lesson, std::function<void()> built)
        : FLesson(lesson), FBuilt(std::move(built)) {}

    void Start() { Next(); }

private:
    void Next() {
        if (Application().Terminated()) return;
        if (FLesson.CreateNextWindow() && !FLesson.AllWindowsCreated()) {
            QMetaObject::invokeMethod(this, [this] { Next(); }, Qt::QueuedConnection);
            return;
        }
        if (FBuilt) std::exchange(FBuilt, nullptr)();
    }

    TLesson& FLesson;
    std::function<void()> FBuilt;
};

QIcon ApplicationIcon() {
    QIcon icon;
    for (const char* name : {"icon_16_8bit", "icon_32_8bit", "icon_16", "icon_32", "icon_48", "icon_128"}) {
        icon.addFile(QStringLiteral(":/ui/%1.png").arg(QLatin1String(name)));
    }
    return icon;
}

}  // namespace

int RunLesson(QObject* firstPaintProbe, std::function<void()> windowsBuilt) {
    InitLessonResources();
    Application().SetTitle(QStringLiteral("Ортекс"));
    TLesson lesson;
    lesson.CreateMainWindow();
    TWindowBuilder builder(lesson, std::move(windowsBuilt));
    // The six images of the icon are decoded when it is set; nothing shows it before the cover.
    TAfterFirstPaint rest(lesson.Form1, [&builder] {
        QApplication::setWindowIcon(ApplicationIcon());
        builder.Start();
    });
    // Installed last, the probe sees the first paint first and reports before the rest is built.
    if (firstPaintProbe != nullptr) lesson.Form1->installEventFilter(firstPaintProbe);
    lesson.Form1->Show();
    if (Application().Terminated()) return 0;
    return QApplication::exec();
}

}  // namespace ortex
