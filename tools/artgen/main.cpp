// The artwork generator: draws every picture of the program and writes it into the repository.
//   artgen <repository> [--sheet <file.png>]
// The pictures go to resources/ui and content/Рисунки, and resources/resources.qrc is rewritten
// to list everything under resources/ui. With --sheet, a contact sheet of all pictures is saved too.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "artworks.h"

namespace {

using ortex::art::TArtBook;

const QString StoredPrefix = "resources/ui/";

void WriteResourceList(const TArtBook& book, const QString& root) {
    QStringList names;
    for (const auto& item : book.Items())
        if (item.Path.startsWith(StoredPrefix)) names << "ui/" + item.Path.mid(StoredPrefix.size());
    std::sort(names.begin(), names.end());
    QSaveFile file(root + "/resources/resources.qrc");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error("cannot write resources/resources.qrc");
    QTextStream out(&file);
    out << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const QString& name : names) out << "  <file>" << name << "</file>\n";
    out << "</qresource>\n</RCC>\n";
    out.flush();
    if (!file.commit()) throw std::runtime_error("cannot write resources/resources.qrc");
}

}  // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    const bool withSheet = args.size() == 4 && args[2] == "--sheet";
    if (args.size() != 2 && !withSheet) {
        std::fprintf(stderr, "usage: artgen <repository> [--sheet <file.png>]\n");
        return 2;
    }
    const QString root = args[1];
    if (!QFileInfo(root + "/resources").isDir()) {
        std::fprintf(stderr, "artgen: %s has no resources folder\n", qPrintable(root));
        return 2;
    }
    try {
        TArtBook book;
        ortex::art::DrawScenes(book);
        ortex::art::DrawDevices(book);
        ortex::art::DrawButtons(book);
        ortex::art::DrawDiagrams(book);
        ortex::art::DrawIcon(book);
        book.WriteAll(root);
        WriteResourceList(book, root);
        if (withSheet && !book.ContactSheet().save(args[3], "PNG"))
            throw std::runtime_error("cannot write " + args[3].toStdString());
        std::printf("artgen: %zu pictures written under %s\n", book.Items().size(), qPrintable(root));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "artgen: %s\n", error.what());
        return 1;
    }
    return 0;
}
