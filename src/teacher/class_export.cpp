// CSV through the tool's writer; the printed page as a Qt text document.
#include "teacher/class_export.h"

#include <QAbstractItemModel>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>
#include <QUrl>
#include <sstream>

#include "results/results_output.h"
#include "teacher/summary_view.h"

namespace ortex {

namespace {

// A chart as an image of the page's document, drawn at print resolution.
QString ChartImage(QTextDocument& document, const QString& name, const TBarChart& chart, const QFont& font) {
    // Twice the 600 x 180 of the tag below in both directions; the two sizes must keep the same
    // proportions or the chart is distorted.
    QImage image(1200, 360, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The inner block ends the painting before the image is handed to the document.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        QFont big = font;
        // A size in pixels does not depend on the image's resolution; at half scale on the page,
        // 22 becomes 11.
        big.setPixelSize(22);
        chart.Paint(painter, image.rect().adjusted(8, 8, -8, -8), big);
    }
    // The tag finds the image by this name, so each chart of a document needs a name of its own.
    document.addResource(QTextDocument::ImageResource, QUrl(name), image);
    return QStringLiteral("<img width=\"600\" height=\"180\" src=\"%1\">").arg(name);
}

}  // namespace

// Returns an empty string on success, otherwise the message for the user. The whole CSV is built
// in memory first, and QSaveFile replaces the target only at commit, so a failure before that
// leaves an earlier file as it was.
QString SaveClassCsv(const QString& path, const std::vector<const TClassRow*>& rows) {
    std::vector<TScanEntry> entries;
    entries.reserve(rows.size());
    for (const TClassRow* row : rows) entries.push_back(row->Entry);
    std::ostringstream csv;
    WriteCsv(csv, entries);
    const std::string bytes = csv.str();
    QSaveFile file(path);
    // Opened without the text flag, so the line ends reach the disk exactly as WriteCsv made them.
    if (!file.open(QIODevice::WriteOnly))
        return QStringLiteral("файл не создаётся: %1").arg(file.errorString());
    // A short write counts as a failure too, not only the -1 of an error.
    if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size())) {
        file.cancelWriting();
        return QStringLiteral("файл не записан: %1").arg(file.errorString());
    }
    if (!file.commit()) return QStringLiteral("файл не записан: %1").arg(file.errorString());
    return {};
}

// Builds the page as HTML and lets the text document lay it out. The table is taken from the given
// model, so its rows, columns and order are those the model presents at this moment.
void PrintClass(QPrinter& printer, const QString& title, const QAbstractItemModel& shown,
                const TSummaryView& summary) {
    QTextDocument document;
    QFont font = summary.font();
    font.setPointSizeF(7);
    document.setDefaultFont(font);
    auto lines = [](const QStringList& texts) {
        QStringList escaped;
        // Without escaping, a "<" or "&" in a text would be read as markup.
        for (const QString& text : texts) escaped << text.toHtmlEscaped();
        return escaped.join(QStringLiteral("<br>"));
    };
    // Both values go into one arg call, so a "%2" inside the title is not taken for a placeholder.
    QString html = QStringLiteral("<html><body><h2>%1</h2><p>%2</p>")
                       .arg(title.toHtmlEscaped(), lines(summary.CountLines()));
    html += QStringLiteral("<p><b>Верных ответов в итоговом тесте (из 15)</b><br>");
    html += ChartImage(document, QStringLiteral("chart:answers"), *summary.AnswersChart(), summary.font());
    html += QStringLiteral("</p><p><b>Средние попытки на страницах проверочных вопросов</b><br>");
    html += ChartImage(document, QStringLiteral("chart:attempts"), *summary.AttemptsChart(), summary.font());
    html += QStringLiteral("<br>") + lines(summary.AttemptLines());
    // Qt repeats the rows of thead on each page the table runs over.
    html += QStringLiteral("</p><table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><thead><tr>");
    const int columns = shown.columnCount();
    for (int c = 0; c < columns; ++c) {
        html +=
            QStringLiteral("<th>%1</th>").arg(shown.headerData(c, Qt::Horizontal).toString().toHtmlEscaped());
    }
    html += QStringLiteral("</tr></thead>");
    for (int r = 0; r < shown.rowCount(); ++r) {
        html += QStringLiteral("<tr>");
        for (int c = 0; c < columns; ++c) {
            html += QStringLiteral("<td>%1</td>").arg(shown.index(r, c).data().toString().toHtmlEscaped());
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table></body></html>");
    // Comes after both ChartImage calls, which add the images that the tags refer to.
    document.setHtml(html);
    document.print(&printer);
}

}  // namespace ortex
