// The summary beside the class table: the counts, the right answers' bar chart, the quiz pages' mean
// attempts.
#pragma once

#include <QLabel>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "teacher/class_rows.h"

namespace ortex {

// Bars over named categories, drawn with Qt's painter in the widget's font and palette, so that
// it follows the desktop's font size, scale and colours. Its accessible description reads every
// bar, for a screen reader.
class TBarChart : public QWidget {
    Q_OBJECT
public:
    explicit TBarChart(QWidget* parent = nullptr);

    // decimals: how the values are written above their bars.
    void SetBars(const QStringList& labels, const std::vector<double>& values, int decimals);
    const std::vector<double>& Values() const { return FValues; }
    // Draws the chart into `area` with `font`; the widget and the printed page share it.
    void Paint(QPainter& painter, const QRect& area, const QFont& font) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QStringList FLabels;
    std::vector<double> FValues;
    int FDecimals = 0;
};

class TSummaryView : public QWidget {
    Q_OBJECT
public:
    explicit TSummaryView(QWidget* parent = nullptr);

    void Show(const TClassSummary& summary);
    const TClassSummary& Summary() const { return FSummary; }
    // The counts and the mean attempts as lines of text (the label, the printed page).
    QStringList CountLines() const;
    QStringList AttemptLines() const;
    TBarChart* AnswersChart() const { return FAnswers; }
    TBarChart* AttemptsChart() const { return FAttempts; }

private:
    TClassSummary FSummary;
    QLabel* FCounts;
    TBarChart* FAnswers;
    QLabel* FAttemptsTitle;
    TBarChart* FAttempts;
    QLabel* FAttemptsText;
};

// Quiz page names "1.1" .. "3.2" and the sections' titles.
QString QuizPageName(int page);
QString QuizSectionTitle(int section);

}  // namespace ortex
