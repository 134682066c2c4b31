// The configuration task window: the load of the drawn variant, the seven module counts and their
// check.
#include "task/Unit5.h"

#include <limits>

#include "platform/colours.h"
#include "platform/fonts.h"
#include "platform/message_boxes.h"
#include "shell/Lesson.h"
#include "shell/Unit1.h"
#include "shell/WindowKit.h"

namespace ortex {

namespace {

// Gives the three outer groups their shared look. The module boxes inside GroupBox3 don't come
// from here, since their font size, widths and background colours differ.
QGroupBox* MakeGroup(QWidget* parent, const char* name, int left, int top, int width, int height,
                     const QString& caption) {
    auto* box = Place(new TGroupBox(), parent, name, left, top, width, height);
    box->setTitle(caption);
    SetColour(box, clr::SkyBlue());
    box->setFont(MakeFont("Times New Roman", 13, fsBold));
    SetFontColour(box, clr::Navy());
    return box;
}

// A transparent label that takes the size of its text.
TLabel* MakeText(QWidget* parent, const char* name, int left, int top, const QString& text,
                 const QFont& font) {
    auto* label = new TLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->setFont(font);
    SetFontColour(label, clr::Navy());
    // The caption goes in after the font, so that a size taken from the text is measured in the
    // font that is drawn.
    label->SetCaption(text);
    return label;
}

// The seven module boxes in their screen rows; the chassis box is wider and grey.
struct TModuleRow {
    // Pointers to members name the form's fields to fill, so one loop can create a box, an entry
    // and a unit label and store each in its own field. The fields have to stay public for this
    // table to name them.
    QGroupBox* TForm5::*Box;
    TEdit* TForm5::*Edit;
    TLabel* TForm5::*Unit;
    const char* BoxName;
    const char* EditName;
    const char* UnitName;
    int Left;
    int Top;
    const char* Caption;
};

// Rows stand in screen order, not entry order: Edit7 comes second. Moving a row changes the
// creation order but not the entry numbers, which FEntries sets separately.
const TModuleRow ModuleRows[] = {
    {&TForm5::GroupBox4, &TForm5::Edit1, &TForm5::Label5, "GroupBox4", "Edit1", "Label5", 8, 24,
     "Евроконструкив\n3U84TE"},
    {&TForm5::GroupBox10, &TForm5::Edit7, &TForm5::Label11, "GroupBox10", "Edit7", "Label11", 152,
     24, "Модуль БП24"},
    {&TForm5::GroupBox7, &TForm5::Edit4, &TForm5::Label8, "GroupBox7", "Edit4", "Label8", 288, 24,
     "Модуль ЦП 91"},
    {&TForm5::GroupBox5, &TForm5::Edit2, &TForm5::Label6, "GroupBox5", "Edit2", "Label6", 16, 104,
     "Модуль 4Е1"},
    {&TForm5::GroupBox8, &TForm5::Edit5, &TForm5::Label9, "GroupBox8", "Edit5", "Label9", 152, 104,
     "Модуль 4СЛУ"},
    {&TForm5::GroupBox6, &TForm5::Edit3, &TForm5::Label7, "GroupBox6", "Edit3", "Label7", 288, 104,
     "Модуль 4ТЧ"},
    {&TForm5::GroupBox9, &TForm5::Edit6, &TForm5::Label14, "GroupBox9", "Edit6", "Label14", 16, 184,
     "Модуль 4С64"},
};

}  // namespace

// Builds the widgets only; the load values and the zeros in the entries come from FormCreate.
// FTask keeps references to the lesson's Random and Format, so the lesson must outlive the window.
TForm5::TForm5(TLesson& lesson)
    : TForm(QStringLiteral("Form5")), FLesson(lesson), FTask(lesson.Random, lesson.Format) {
    // The designed frame of 810 x 443.
    SetClientSize(802, 410);
    SetColour(this, clr::BtnFace());
    setFont(MakeFont("MS Sans Serif", 11));

    GroupBox1 = MakeGroup(this, "GroupBox1", 0, 0, 801, 145, QStringLiteral("Условие задачи"));
    Image3 = MakeImage(GroupBox1, "Image3", 0, 16, 801, 121, ":/ui/task_cubes.jpg");
    Label1 = MakeText(GroupBox1, "Label1", 16, 48,
                      QStringLiteral("Сконфигурировать ОРТЕКС с учетом заданной нагрузки"),
                      MakeFont("Times New Roman", 27, fsBold));
    // Has to follow MakeText, because the fixed size replaces the one taken from the text.
    Label1->resize(762, 31);

    GroupBox2 = MakeGroup(this, "GroupBox2", 0, 144, 377, 265, QStringLiteral("Конфигурация"));
    Image2 = MakeImage(GroupBox2, "Image2", 0, 16, 377, 241, ":/ui/globe.jpg");
    const QFont load = MakeFont("Times New Roman", 19, fsBold);
    Label2 = MakeText(GroupBox2, "Label2", 8, 24, QStringLiteral("Транзитных каналов ТЧ:"), load);
    // Created without text, like Label12 and Label13; FormCreate fills in the numbers once a
    // variant is drawn.
    Label10 = MakeText(GroupBox2, "Label10", 248, 24, QString(), load);
    Label3 = MakeText(GroupBox2, "Label3", 16, 96, QStringLiteral("Каналов ОЦК:"), load);
    Label12 = MakeText(GroupBox2, "Label12", 160, 96, QString(), load);
    Label4 =
        MakeText(GroupBox2, "Label4", 8, 160, QStringLiteral("Соеденительных линий АТС:"), load);
    Label13 = MakeText(GroupBox2, "Label13", 272, 160, QString(), load);

    GroupBox3 = MakeGroup(this, "GroupBox3", 376, 144, 425, 265, QStringLiteral("Блоки"));
    Image4 = MakeImage(GroupBox3, "Image4", 0, 16, 425, 241, ":/ui/globe.jpg");
    const QFont moduleFont = MakeFont("Times New Roman", 16, fsBold);
    for (const TModuleRow& row : ModuleRows) {
        // The chassis is recognised by its entry, not by its place in the table, so the rows can
        // be reordered freely.
        const bool chassis = row.Edit == &TForm5::Edit1;
        auto* box = Place(new TGroupBox(), GroupBox3, row.BoxName, row.Left, row.Top,
                          chassis ? 129 : 121, 65);
        box->setTitle(QString::fromUtf8(row.Caption));
        box->setFont(moduleFont);
        SetColour(box, chassis ? clr::Menu() : clr::HighlightText());
        SetFontColour(box, clr::Navy());
        this->*row.Box = box;
        this->*row.Edit = Place(new TEdit(), box, row.EditName, 8, 24, 49, 27);
        (this->*row.Edit)->setFont(moduleFont);
        // The counts have no length limit; the field's own default would cut a paste short.
        (this->*row.Edit)->setMaxLength(std::numeric_limits<int>::max());
        // The field keeps the window colour of an edit, not the box's.
        QPalette palette = (this->*row.Edit)->palette();
        palette.setColor(QPalette::Base, clr::White());
        (this->*row.Edit)->setPalette(palette);
        this->*row.Unit = MakeText(box, row.UnitName, 72, 32, QStringLiteral("шт."), moduleFont);
    }
    // Index 0 is entry 1, as Entry() expects. The row loop must have run first, since the Edit
    // fields hold no valid pointer before it, and the filter loop below already calls Entry().
    FEntries = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7};
    // Tab runs 1, 2, 3, 4, 5, 7, 6; Enter follows the rows on screen instead.
    setTabOrder(Edit1, Edit2);
    // Each call puts its second widget right after its first, so the pairs must be set in chain
    // order.
    setTabOrder(Edit2, Edit3);
    setTabOrder(Edit3, Edit4);
    setTabOrder(Edit4, Edit5);
    setTabOrder(Edit5, Edit7);
    setTabOrder(Edit7, Edit6);
    Edit1->OnKeyPress = [this](char16_t& key) { Edit1KeyPress(key); };
    Edit2->OnKeyPress = [this](char16_t& key) { Edit2KeyPress(key); };
    Edit3->OnKeyPress = [this](char16_t& key) { Edit3KeyPress(key); };
    Edit4->OnKeyPress = [this](char16_t& key) { Edit4KeyPress(key); };
    Edit5->OnKeyPress = [this](char16_t& key) { Edit5KeyPress(key); };
    Edit6->OnKeyPress = [this](char16_t& key) { Edit6KeyPress(key); };
    Edit7->OnKeyPress = [this](char16_t& key) { Edit7KeyPress(key); };
    // Text that enters an entry without a key (pasted, dropped, composed) keeps what the key filter
    // passes; a backspace or an Enter inside it is a character, not an editing key, and is dropped.
    for (int entry = 1; entry <= EntryCount; ++entry) {
        // The entry number is captured by value because the filter outlives the loop. Only digits
        // get through: a pasted "12,5" becomes "125".
        Entry(entry)->SetInputFilter([entry](char16_t unit) {
            return unit != KeyBackspace && TConfigTask::FilterKey(entry, unit).Action == kaPass;
        });
    }

    EffectButton1 = MakeButton(this, "EffectButton1", 552, 360, 89, 33, "task_ready", "Готово");
    EffectButton2 = MakeButton(this, "EffectButton2", 688, 360, 89, 33, "task_menu", "Меню");
    EffectButton1->onClick = [this] { EffectButton1Click(); };
    EffectButton2->onClick = [this] { EffectButton2Click(); };
}

// Runs at every activation, so counts typed earlier are lost and the load may change whenever the
// window is activated again.
void TForm5::FormCreate() {
    SetCaption("Задача");
    SetScreenPosition(0, 100);
    EffectButton2->hide();
    // An entry left untouched is then a digit string and is compared as the count 0. An emptied
    // one is not, and goes through the number conversion.
    for (TEdit* entry : FEntries) entry->setText(QStringLiteral("0"));
    // The draw also sets the variant that CheckCounts compares with, so the labels must show the
    // load of this same call.
    const TLoad& load = FTask.DrawVariant();
    Label10->SetCaption(QString::number(load.TransitChannels));
    Label12->SetCaption(QString::number(load.DigitalChannels));
    Label13->SetCaption(QString::number(load.ExchangeLines));
}

// The check: a text that does not convert ends it in the error box, with the entries as they are.
void TForm5::EffectButton1Click() {
    TEntryTexts texts;
    for (int entry = 1; entry <= EntryCount; ++entry) {
        texts[entry - 1] = Entry(entry)->text().toStdString();
    }
    // Leading zeros do not matter: "007" matches an expected 7. When a conversion throws, neither
    // branch runs.
    if (FTask.CheckCounts(texts)) {
        ShowSystemMessage(QStringLiteral("Результат"), QStringLiteral("Правильно"));
        EffectButton2->show();
    } else {
        ShowSystemMessage(QStringLiteral("Результат"), QStringLiteral("Расчет не верен!"));
        // All seven entries are reset, with no hint which count was wrong. The variant stays, so
        // the next try is for the same load.
        for (TEdit* entry : FEntries) entry->setText(QStringLiteral("0"));
    }
}

// The stage's row of the unlock chain: a done picture that cannot be read leaves "Защита" locked.
void TForm5::EffectButton2Click() {
    Close();
    FLesson.Form1->BringToFront();
    // Comes before Unlock so that an exception here skips it; by then the window is already closed
    // and Form1 is in front.
    FLesson.State.MarkDone(csTask);
    FLesson.State.Unlock(csTest);
}

// The number passed is the entry's, which equals the number in the Edit's name and not its place
// on screen.
void TForm5::Edit1KeyPress(char16_t& key) { FilterKey(1, key); }
void TForm5::Edit2KeyPress(char16_t& key) { FilterKey(2, key); }
void TForm5::Edit3KeyPress(char16_t& key) { FilterKey(3, key); }
void TForm5::Edit4KeyPress(char16_t& key) { FilterKey(4, key); }
void TForm5::Edit5KeyPress(char16_t& key) { FilterKey(5, key); }
void TForm5::Edit6KeyPress(char16_t& key) { FilterKey(6, key); }
void TForm5::Edit7KeyPress(char16_t& key) { FilterKey(7, key); }

// Enter in entry 1 gives the target 7, so Edit7 takes the focus; Enter in entry 6 gives the check
// button.
void TForm5::FilterKey(int entry, char16_t& key) {
    const TKeyVerdict verdict = TConfigTask::FilterKey(entry, key);
    if (verdict.Action == kaPass) return;
    // Clearing the key through the reference drops the character, for Enter as well as for a
    // discarded key.
    key = 0;
    if (verdict.Action != kaMoveFocus) return;
    // CheckButtonFocus is 0 and no entry number, so it must be handled before Entry(), which would
    // read index -1.
    if (verdict.FocusTarget == CheckButtonFocus) {
        // Enter only moves the focus here; the check itself runs from the button's click.
        EffectButton1->setFocus();
    } else {
        Entry(verdict.FocusTarget)->setFocus();
    }
}

}  // namespace ortex
