// What the error box shows when a handler fails: the program's own Russian message, and Russian
// texts in place of the standard library's English ones.
#include <QApplication>
#include <QtTest>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <new>
#include <system_error>

#include "platform/binding.h"
#include "platform/errors.h"
#include "platform/message_boxes.h"

using namespace ortex;

class TErrorReasonsTest : public QObject {
    Q_OBJECT
private slots:
    void everyFailureIsShownInRussian() {
        const struct {
            const char* Name;
            std::function<void()> Handler;
            QString Shown;
        } cases[] = {
            {"the program's own file error", [] { throw EFileError("Не удается создать файл \"Test.txt\": это папка"); },
             QStringLiteral("Не удается создать файл \"Test.txt\": это папка")},
            {"a file system error of the standard library",
             [] {
                 throw std::filesystem::filesystem_error("cannot open", "/lab/Test.txt",
                                                         std::make_error_code(std::errc::permission_denied));
             },
             QStringLiteral("Ошибка при работе с файлом \"/lab/Test.txt\": доступ запрещен")},
            {"a system error without a file",
             [] { throw std::system_error(ENOSPC, std::generic_category(), "write"); },
             QStringLiteral("Не удалось выполнить действие: на диске нет места")},
            {"an error code without a text of its own",
             [] { throw std::system_error(4000, std::system_category()); },
             QStringLiteral("Не удалось выполнить действие: системная ошибка 4000")},
            {"memory running out", [] { throw std::bad_alloc(); }, QStringLiteral("Недостаточно памяти")},
        };
        for (const auto& c : cases) {
            std::vector<TShownBox> boxes;
            SetMessageBoxObserver([&](const TShownBox& box) { boxes.push_back(box); });
            QVERIFY2(!RunGuarded(c.Handler), c.Name);
            SetMessageBoxObserver({});
            QCOMPARE(boxes.size(), size_t(1));
            QCOMPARE(boxes.front().Kind, TBoxKind::Error);
            QVERIFY2(boxes.front().Text == c.Shown, qPrintable(QString::fromUtf8(c.Name) + ": " + boxes.front().Text));
        }
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TErrorReasonsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "error_reasons_qtest.moc"
