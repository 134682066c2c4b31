// The summary's texts and its two bar charts, painted by Qt.
#include "teacher/summary_view.h"

#include <QLocale>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace ortex {

namespace {

// Turns a class summary into text lines and two bar charts. Show keeps a copy of the summary,
// builds the labels from it and hands each chart parallel lists of labels and values, in which NaN
// stands for a mean that does not exist. SetBars stores them, rewrites the accessible description
// and asks for a repaint; Paint then draws into whatever rectangle and font it is given.
// CountLines and AttemptLines read the kept copy, so they describe the summary shown last.
QString Number(double value, int decimals) { return QLocale().toString(value, 'f', decimals); }

}  // namespace

// Two pages make a section and both numbers start at 1: page 3 gives 3 / 2 + 1 = 2 and 3 % 2 + 1 =
// 2, so "2.2".
QString QuizPageName(int page) { return QStringLiteral("%1.%2").arg(page / 2 + 1).arg(page % 2 + 1); }

QString QuizSectionTitle(int section) {
    static const char* const Titles[] = {"Структурная схема", "Типы соединений", "Описание блоков"};
    return section >= 0 && section < 3 ? QString::fromUtf8(Titles[section]) : QString();
}

TBarChart::TBarChart(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void TBarChart::SetBars(const QStringList& labels, const std::vector<double>& values, int decimals) {
    FLabels = labels;
    FValues = values;
    FDecimals = decimals;
    QStringList read;
    // Stops at the shorter list: a label without a value is not read out, though Paint still draws
    // it, with no bar.
    for (int i = 0; i < FLabels.size() && i < static_cast<int>(FValues.size()); ++i) {
        const double v = FValues[static_cast<std::size_t>(i)];
        read << QStringLiteral("%1: %2").arg(FLabels[i],
                                             std::isnan(v) ? QStringLiteral("—") : Number(v, FDecimals));
    }
    setAccessibleDescription(read.join(QStringLiteral("; ")));
    update();
}

QSize TBarChart::sizeHint() const {
    const QFontMetrics fm(font());
    // At least 16 slots of three digits, so a chart of six bars asks for as much width as one of
    // sixteen.
    return {std::max(16, static_cast<int>(FLabels.size())) * fm.horizontalAdvance(QStringLiteral("000")),
            fm.height() * 9};
}

QSize TBarChart::minimumSizeHint() const {
    const QFontMetrics fm(font());
    return {std::max(1, static_cast<int>(FLabels.size())) * fm.horizontalAdvance(QStringLiteral("00")),
            fm.height() * 6};
}

void TBarChart::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    Paint(painter, rect(), font());
}

void TBarChart::Paint(QPainter& painter, const QRect& area, const QFont& font) const {
    painter.save();
    painter.setFont(font);
    // Measured for the painter's device, since the same font takes many more pixels on a printer
    // than on the screen.
    const QFontMetrics fm(font, painter.device());
    const int n = static_cast<int>(FLabels.size());
    if (n == 0 || area.width() <= 0) {
        painter.restore();
        return;
    }
    // The text colour is the pen the caller has set; the bars take theirs from this widget's
    // palette.
    const QColor text = painter.pen().color();
    const QColor bar = palette().color(QPalette::Highlight);
    // NaN stays out of the scale. With no positive value top remains 0, and the division by it
    // below is skipped.
    double top = 0;
    for (const double v : FValues) {
        if (!std::isnan(v)) top = std::max(top, v);
    }
    const int labelHeight = fm.height() + 2;
    const int valueHeight = fm.height() + 2;
    const int base = area.bottom() - labelHeight;
    // A line above the tallest bar is kept free for its value. With text 15 high and an area 100
    // high starting at 0, base is 99 - 17 = 82 and usable is 82 - 17 = 65.
    const int usable = std::max(1, base - area.top() - valueHeight);
    const double slot = static_cast<double>(area.width()) / n;
    const int gap = std::max(1, static_cast<int>(slot / 6));
    painter.setPen(text);
    painter.drawLine(area.left(), base, area.right(), base);
    for (int i = 0; i < n; ++i) {
        const int left = area.left() + static_cast<int>(i * slot);
        // The difference of two truncated edges, so that neighbouring slots meet without a gap or
        // an overlap: 100 pixels over 8 bars give slots of 12.5, starting at 0, 12, 25, 37 and so
        // on.
        const int width = std::max(1, static_cast<int>((i + 1) * slot) - static_cast<int>(i * slot));
        const QRect label(left, base + 1, width, labelHeight);
        painter.drawText(label, Qt::AlignHCenter | Qt::AlignTop, FLabels[i]);
        const double v = i < static_cast<int>(FValues.size()) ? FValues[static_cast<std::size_t>(i)] : NAN;
        if (std::isnan(v)) continue;
        // The largest value fills usable: with usable 65 and top 10, a value of 4 is 26 high.
        const int height = top > 0 ? static_cast<int>(std::lround(usable * v / top)) : 0;
        const QRect column(left + gap, base - height, std::max(1, width - 2 * gap), height);
        if (height > 0) painter.fillRect(column, bar);
        // A zero count gets no figure, but with decimals a zero mean is written, which sets it
        // apart from the empty slot of a NaN.
        if (v > 0 || FDecimals > 0) {
            painter.drawText(QRect(left, column.top() - valueHeight, width, valueHeight),
                             Qt::AlignHCenter | Qt::AlignBottom, Number(v, FDecimals));
        }
    }
    painter.restore();
}

TSummaryView::TSummaryView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Summary"));
    setAccessibleName(QStringLiteral("Сводка"));
    auto* layout = new QVBoxLayout(this);
    FCounts = new QLabel(this);
    FCounts->setObjectName(QStringLiteral("SummaryCounts"));
    FCounts->setTextFormat(Qt::PlainText);
    FCounts->setFocusPolicy(Qt::TabFocus);
    auto* answersTitle = new QLabel(QStringLiteral("Верных ответов в итоговом тесте (из 15):"), this);
    FAnswers = new TBarChart(this);
    FAnswers->setObjectName(QStringLiteral("AnswersChart"));
    FAnswers->setAccessibleName(answersTitle->text());
    FAnswers->setFocusPolicy(Qt::TabFocus);
    FAttemptsTitle = new QLabel(QStringLiteral("Средние попытки на страницах проверочных вопросов:"), this);
    FAttempts = new TBarChart(this);
    FAttempts->setObjectName(QStringLiteral("AttemptsChart"));
    FAttempts->setAccessibleName(FAttemptsTitle->text());
    FAttempts->setFocusPolicy(Qt::TabFocus);
    FAttemptsText = new QLabel(this);
    FAttemptsText->setObjectName(QStringLiteral("SummaryAttempts"));
    FAttemptsText->setTextFormat(Qt::PlainText);
    FAttemptsText->setWordWrap(true);
    FAttemptsText->setFocusPolicy(Qt::TabFocus);
    for (QLabel* label : {answersTitle, FAttemptsTitle}) label->setWordWrap(true);
    layout->addWidget(FCounts);
    layout->addWidget(answersTitle);
    layout->addWidget(FAnswers, 1);
    layout->addWidget(FAttemptsTitle);
    layout->addWidget(FAttempts, 1);
    layout->addWidget(FAttemptsText);
    // Fills the labels and charts from the default summary; every widget that Show touches must
    // exist by now.
    Show(FSummary);
}

QStringList TSummaryView::CountLines() const {
    return {QStringLiteral("Зарегистрировались: %1").arg(FSummary.Registered),
            QStringLiteral("Закончили урок: %1").arg(FSummary.Finished),
            QStringLiteral("Сдали тест (15 из 15): %1").arg(FSummary.Passed)};
}

QStringList TSummaryView::AttemptLines() const {
    QStringList lines;
    for (int i = 0; i < 6; ++i) {
        const auto& mean = FSummary.MeanAttempts[static_cast<std::size_t>(i)];
        lines << QStringLiteral("%1 «%2», страница %3: %4")
                     .arg(QuizPageName(i), QuizSectionTitle(i / 2))
                     .arg(i % 2 + 1)
                     .arg(mean ? Number(*mean, 1) : QStringLiteral("—"));
    }
    return lines;
}

void TSummaryView::Show(const TClassSummary& summary) {
    // Copied first, because CountLines and AttemptLines read the member and not the argument.
    FSummary = summary;
    FCounts->setText(CountLines().join(QLatin1Char('\n')));
    FCounts->setAccessibleName(FCounts->text());
    QStringList answerLabels;
    std::vector<double> answers;
    for (std::size_t i = 0; i < summary.RightAnswers.size(); ++i) {
        answerLabels << QString::number(i);
        answers.push_back(summary.RightAnswers[i]);
    }
    FAnswers->SetBars(answerLabels, answers, 0);
    QStringList pageLabels;
    std::vector<double> means;
    for (int i = 0; i < 6; ++i) {
        pageLabels << QuizPageName(i);
        const auto& mean = summary.MeanAttempts[static_cast<std::size_t>(i)];
        // A page without a mean keeps its place, so that labels and values stay in step.
        means.push_back(mean ? *mean : NAN);
    }
    FAttempts->SetBars(pageLabels, means, 1);
    FAttemptsText->setText(AttemptLines().join(QLatin1Char('\n')));
    FAttemptsText->setAccessibleName(FAttemptsText->text());
}

}  // namespace ortex
