// The pages teach what the lesson asks: every answer of the quizzes and the final test is stated
// on a page the student has read before its gate, every figure is referred to by the page it is
// shown with, and the page on the task teaches the method that gives the task's expected counts.
#include <QApplication>
#include <QMap>
#include <QSet>
#include <QtTest>

#include "bench/response_bench.h"
#include "content_pages.h"
#include "platform/numbers.h"
#include "platform/random.h"
#include "task/config_task.h"
#include "test/test_bank.h"
#include "theory/section_quiz.h"

using namespace ortex;
using namespace ortex::testing;

namespace {

struct TKeySentence {
    int Section;  // 0: final test; 1 to 3: section quiz
    int Question;
    const char* Answer;
    const char* Page;
    const char* Sentence;
};

const TKeySentence KeySentences[] = {
#include "key_sentences.inc"
};

struct TBenchSentence {
    const char* Choice;
    const char* Page;
    const char* Sentence;
};

const TBenchSentence BenchSentences[] = {
#include "bench_sentences.inc"
};

// A random source that always draws the first value.
class TFirstDraw : public TRandomSource {
public:
    void Randomize() override {}
    int Random(int) override { return 0; }
};

// The text of the bench's choice that the procedure accepts, found by trying each offered one on
// a fresh bench; empty for a fact that is not a choice.
QString AcceptedChoice(const QString& choice) {
    TFirstDraw random;
    const TFormatSettings format{','};
    if (choice == "loop") {
        TResponseBench bench(random, format);
        bench.ChooseLocalLoop();
        return bench.State().LoopChosen ? QString::fromUtf8(TResponseBench::LocalLoopText()) : QString();
    }
    if (choice == "level option") {
        for (int option = 1; option <= LevelOptionCount; ++option) {
            TResponseBench bench(random, format);
            bench.ChooseLevelOption(option);
            if (bench.State().LevelConfigured)
                return QString::fromUtf8(TResponseBench::LevelOptions()[option - 1]);
        }
        return "none";
    }
    if (choice == "signal level") {
        for (const char* item : TResponseBench::LevelItems()) {
            TResponseBench bench(random, format);
            bench.ChangeLevelText(item);
            bench.ChooseFrequency("1000 Гц");
            if (!bench.State().MeterDisplay.empty()) return QString::fromUtf8(item);
        }
        return "none";
    }
    return {};
}

// The right answer as the program holds it.
QString ProgramAnswer(int section, int question) {
    static const TTestBank bank;
    if (section == 0) return QString::fromStdString(bank.Item(question).Key);
    const int page = question <= QuizQuestionsPerPage ? 1 : 2;
    const TQuizQuestion& item =
        TSectionQuiz::Question(section, page, question - (page - 1) * QuizQuestionsPerPage);
    return QString::fromStdString(item.Options[item.Key]);
}

// Where a page and a gate stand in the lesson; -1 for a page the lesson never shows.
int PositionOfPage(const std::vector<TLessonStep>& order, const QString& page) {
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i].Page == page) return static_cast<int>(i);
    return -1;
}
int PositionOfGate(const std::vector<TLessonStep>& order, int gate) {
    for (size_t i = 0; i < order.size(); ++i)
        if (order[i].Gate == gate) return static_cast<int>(i);
    return -1;
}

const QString& PageText(const QString& page) {
    static QMap<QString, QString> texts;
    if (!texts.contains(page)) texts.insert(page, RenderedText(page));
    return texts[page];
}

int RoundUp(int count, int per) { return (count + per - 1) / per; }

// A level in tenths of a dB as the pages write it: "3,8", "-27,7".
QString Tenths(int tenths) {
    return QString("%1%2,%3")
        .arg(tenths < 0 ? "-" : "")
        .arg(std::abs(tenths) / 10)
        .arg(std::abs(tenths) % 10);
}

const TResponseEntry& Response(const char* frequency) {
    for (const TResponseEntry& entry : TResponseBench::ResponseTable())
        if (QString::fromUtf8(entry.Frequency) == QString::fromUtf8(frequency)) return entry;
    qFatal("no reading at %s", frequency);
}
int BaseTenths(const TResponseEntry& entry) { return qRound(entry.BaseLevel * 10); }

}  // namespace

class TeachingTest : public QObject {
    Q_OBJECT
private slots:
    void lessonOrderHasThePagesAndGates() {
        // The order below is what the gates are judged by; a navigator that skipped a page or a
        // gate would make every later check meaningless.
        QStringList seen;
        for (const TLessonStep& step : LessonOrder())
            seen << (step.Gate != 0 ? QString("gate %1").arg(step.Gate) : step.Page);
        QCOMPARE(seen.join(", "),
                 QString("html/Vved1.htm, html/Vved2.htm, html/Vved.htm, html/Sertif.htm, html/har.htm, "
                         "HTML/Tst.htm, gate 1, HTML/Tsdh.htm, HTML/Tpod.htm, HTML/Tvin.htm, "
                         "HTML/Tchb.htm, HTML/Tmb.htm, HTML/Tats.htm, HTML/Ttranz.htm, gate 2, "
                         "HTML/24.htm, gate 3, gate 4"));
    }

    void everyAnswerHasOneEntry() {
        QSet<QPair<int, int>> listed;
        for (const TKeySentence& entry : KeySentences) {
            const QString name = QString("section %1 question %2").arg(entry.Section).arg(entry.Question);
            const int last = entry.Section == 0 ? TTestBank::Count : 2 * QuizQuestionsPerPage;
            QVERIFY2(entry.Section >= 0 && entry.Section <= TSectionQuiz::SectionCount &&
                         entry.Question >= 1 && entry.Question <= last,
                     qPrintable(name + " does not exist"));
            QVERIFY2(!listed.contains({entry.Section, entry.Question}), qPrintable(name + " listed twice"));
            listed.insert({entry.Section, entry.Question});
        }
        for (int n = 1; n <= TTestBank::Count; ++n)
            QVERIFY2(listed.contains({0, n}), qPrintable(QString("test %1").arg(n)));
        for (int s = 1; s <= TSectionQuiz::SectionCount; ++s)
            for (int q = 1; q <= 2 * QuizQuestionsPerPage; ++q)
                QVERIFY2(listed.contains({s, q}),
                         qPrintable(QString("section %1 question %2").arg(s).arg(q)));
    }

    void answerIsTaughtBeforeItsGate_data() {
        QTest::addColumn<int>("section");
        QTest::addColumn<int>("question");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("sentence");
        for (const TKeySentence& e : KeySentences) {
            const QString name = e.Section == 0
                                     ? QString("test %1").arg(e.Question)
                                     : QString("section %1 question %2").arg(e.Section).arg(e.Question);
            QTest::newRow(qPrintable(name)) << e.Section << e.Question << QString::fromUtf8(e.Answer)
                                            << QString::fromUtf8(e.Page) << QString::fromUtf8(e.Sentence);
        }
    }
    void answerIsTaughtBeforeItsGate() {
        QFETCH(int, section);
        QFETCH(int, question);
        QFETCH(QString, answer);
        QFETCH(QString, page);
        QFETCH(QString, sentence);
        QCOMPARE(answer, ProgramAnswer(section, question));
        const QString& text = PageText(page);
        QVERIFY2(!text.isEmpty(), qPrintable(page + " does not open"));
        QVERIFY2(text.contains(Squeezed(sentence)), qPrintable(page + " lacks: " + sentence));
        static const std::vector<TLessonStep> order = LessonOrder();
        const int at = PositionOfPage(order, page);
        QVERIFY2(at >= 0, qPrintable(page + " is not a page of the lesson"));
        QVERIFY2(at < PositionOfGate(order, section == 0 ? 4 : section),
                 qPrintable(page + " comes after the gate"));
    }

    // The bench's accepted choices and the meaning of its readings are taught on pages read
    // before the bench, in the words the bench shows them.
    void benchChoiceIsTaughtBeforeTheBench_data() {
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("sentence");
        for (const TBenchSentence& e : BenchSentences)
            QTest::newRow(e.Choice) << QString::fromUtf8(e.Choice) << QString::fromUtf8(e.Page)
                                    << QString::fromUtf8(e.Sentence);
    }
    void benchChoiceIsTaughtBeforeTheBench() {
        QFETCH(QString, choice);
        QFETCH(QString, page);
        QFETCH(QString, sentence);
        const QString accepted = AcceptedChoice(choice);
        QVERIFY2(accepted != "none", qPrintable("the bench accepts no " + choice));
        if (!accepted.isEmpty())
            QVERIFY2(sentence.contains("«" + accepted + "»"),
                     qPrintable("the sentence does not name " + accepted));
        const QString& text = PageText(page);
        QVERIFY2(text.contains(Squeezed(sentence)), qPrintable(page + " lacks: " + sentence));
        // The bench opens after the last quiz of the theory.
        static const std::vector<TLessonStep> order = LessonOrder();
        const int at = PositionOfPage(order, page);
        QVERIFY2(at >= 0 && at < PositionOfGate(order, 3),
                 qPrintable(page + " is not read before the bench"));
    }

    void figureIsReferredToByItsPage() {
        int figures = 0;
        for (const TLessonStep& step : LessonOrder()) {
            if (step.Picture.isEmpty()) continue;
            static const QRegularExpression number(QStringLiteral("r(\\d+)\\.jpg$"));
            const QRegularExpressionMatch match = number.match(step.Picture);
            QVERIFY2(match.hasMatch(), qPrintable(step.Picture));
            const QString reference = QString("рис. %1").arg(match.captured(1));
            QVERIFY2(PageText(step.Page).contains(reference),
                     qPrintable(step.Page + " never mentions " + reference));
            ++figures;
        }
        QCOMPARE(figures, 8);
    }

    void taskMethodGivesTheExpectedCounts() {
        // The method the page teaches: blocks of each kind by 4 ports, rounded up; chassis by
        // 60 channels of all kinds together, rounded up; one 4Е1, ЦП-91 and БП24-60 a chassis.
        for (int v = 1; v <= VariantCount; ++v) {
            const TLoad& load = TConfigTask::LoadVariant(v);
            const int chassis = RoundUp(load.TransitChannels + load.DigitalChannels + load.ExchangeLines, 60);
            const int counts[EntryCount] = {chassis,
                                            chassis,
                                            RoundUp(load.TransitChannels, 4),
                                            chassis,
                                            RoundUp(load.ExchangeLines, 4),
                                            RoundUp(load.DigitalChannels, 4),
                                            chassis};
            for (int entry = 1; entry <= EntryCount; ++entry)
                QVERIFY2(counts[entry - 1] == TConfigTask::ExpectedCount(v, entry),
                         qPrintable(QString("variant %1 entry %2").arg(v).arg(entry)));
        }
    }

    // What the bench page says about the readings is what the bench shows: the range of the
    // reading at 1000 Гц, the frequencies of its list that are whole fractions of 8000 Гц, and
    // the worked deviations.
    void benchPageAgreesWithTheBench() {
        const QString& text = PageText("HTML/24.htm");
        const TResponseEntry& reference = Response("1000 Гц");
        const int low = qRound((reference.BaseLevel - reference.SpreadOffset) * 10);
        const int high = low + reference.SpreadCount - 1;
        const QString range = QString("Стенд на 1000 Гц показывает %1-%2 дБ").arg(Tenths(low), Tenths(high));
        QVERIFY2(text.contains(range), qPrintable(range));
        // Against the nominal +4,3 дБ of the channel's output.
        const QString below = QString("на %1-%2 дБ меньше номинала").arg(Tenths(43 - high), Tenths(43 - low));
        QVERIFY2(text.contains(below), qPrintable(below));

        QStringList fractions;
        for (const TResponseEntry& entry : TResponseBench::ResponseTable()) {
            const int hertz = QString::fromUtf8(entry.Frequency).section(' ', 0, 0).toInt();
            QVERIFY(hertz > 0);
            if (8000 % hertz == 0) fractions << QString::number(hertz);
        }
        QVERIFY(fractions.size() >= 2);
        const QString last = fractions.takeLast();
        const QString listed = fractions.join(", ") + " и " + last + " Гц";
        QVERIFY2(text.contains(listed), qPrintable(listed));

        const int ref = BaseTenths(reference), edge = BaseTenths(Response("3400 Гц")),
                  top = BaseTenths(Response("4000 Гц"));
        for (const QString& worked :
             {QString("На 1000 Гц измеритель показал %1 дБ, на 3400 Гц — %2 дБ")
                  .arg(Tenths(ref), Tenths(edge)),
              QString("%1 - %2 = %3 дБ").arg(Tenths(ref), Tenths(edge), Tenths(ref - edge)),
              QString("%1 - (%2) = %3 дБ").arg(Tenths(ref), Tenths(top), Tenths(ref - top))})
            QVERIFY2(text.contains(worked), qPrintable(worked));
    }

    // A variant whose blocks, rounded up kind by kind, need more places than the chassis the task
    // expects hold is named on the page with its count, so that the page never claims they fit.
    void pageAccountsForEveryVariantThatDoesNotFit() {
        const QString& text = PageText("HTML/24.htm");
        for (int v = 1; v <= VariantCount; ++v) {
            const TLoad& load = TConfigTask::LoadVariant(v);
            const int voice = RoundUp(load.TransitChannels, 4), digital = RoundUp(load.DigitalChannels, 4),
                      lines = RoundUp(load.ExchangeLines, 4);
            const int places = 15 * TConfigTask::ExpectedCount(v, 1);
            if (voice + digital + lines <= places) continue;
            const QString count =
                QString("%1 + %2 + %3 = %4").arg(voice).arg(digital).arg(lines).arg(voice + digital + lines);
            const QString chassis =
                QString("ждет %1 евроконструктивов").arg(TConfigTask::ExpectedCount(v, 1));
            QVERIFY2(text.contains(count) && text.contains(QString("%1 мест").arg(places)) &&
                         text.contains(chassis),
                     qPrintable(QString("variant %1: %2, %3 places").arg(v).arg(count).arg(places)));
        }
    }

    void workedVariantIsTheTasksOwn() {
        const TLoad& load = TConfigTask::LoadVariant(1);
        auto count = [](int entry) { return TConfigTask::ExpectedCount(1, entry); };
        const QString given =
            QString("Нагрузка: %1 транзитных каналов ТЧ, %2 каналов ОЦК, %3 соединительных линий АТС.")
                .arg(load.TransitChannels)
                .arg(load.DigitalChannels)
                .arg(load.ExchangeLines);
        const QString answer = QString(
                                   "Ответ: евроконструктивов %1, 4Е1 — %2, 4ТЧ — %3, ЦП-91 — %4, 4СЛУ — %5, "
                                   "4С64 — %6, БП24-60 — %7.")
                                   .arg(count(1))
                                   .arg(count(2))
                                   .arg(count(3))
                                   .arg(count(4))
                                   .arg(count(5))
                                   .arg(count(6))
                                   .arg(count(7));
        const QString& text = PageText("HTML/24.htm");
        QVERIFY2(text.contains(given), qPrintable(given));
        QVERIFY2(text.contains(answer), qPrintable(answer));
        QVERIFY(text.contains("делят на 60 и округляют вверх"));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TeachingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "teaching_qtest.moc"
