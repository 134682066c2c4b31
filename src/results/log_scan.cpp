// The recursive search for logs, with POSIX calls so that pipes, devices and loops are never waited on.
#include "results/log_scan.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <utility>

namespace ortex {

namespace {

using TFileId = std::pair<dev_t, ino_t>;

class TScanner {
public:
    std::vector<TScanEntry> Entries;

    void Argument(const std::string& path) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            Skip(path, SystemReason(errno));
            return;
        }
        if (S_ISDIR(info.st_mode)) {
            Directory(path, info);
        } else {
            File(path, info);
        }
    }

private:
    std::set<TFileId> FVisitedDirs;
    std::set<TFileId> FReadFiles;
    std::vector<TFileId> FOpenPath;  // the directories from the argument down to the current one

    void Skip(const std::string& path, std::string reason) {
        TScanEntry entry;
        entry.Path = path;
        entry.Reason = std::move(reason);
        Entries.push_back(std::move(entry));
    }

    void Directory(const std::string& path, const struct stat& info) {
        const TFileId id{info.st_dev, info.st_ino};
        if (std::find(FOpenPath.begin(), FOpenPath.end(), id) != FOpenPath.end()) {
            Skip(path, "цикл символических ссылок: каталог уже просматривается выше по пути");
            return;
        }
        if (!FVisitedDirs.insert(id).second) return;

        std::vector<std::string> names;
        DIR* dir = ::opendir(path.c_str());
        if (dir == nullptr) {
            Skip(path, "каталог не читается: " + SystemReason(errno));
            return;
        }
        errno = 0;
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name != "." && name != "..") names.push_back(name);
            errno = 0;
        }
        const int readError = errno;
        ::closedir(dir);
        if (readError != 0) Skip(path, "каталог прочитан не полностью: " + SystemReason(readError));
        std::sort(names.begin(), names.end());

        FOpenPath.push_back(id);
        const std::string prefix = path.empty() || path.back() == '/' ? path : path + "/";
        for (const std::string& name : names) Child(prefix + name, IsStudentLogName(name));
        FOpenPath.pop_back();
    }

    void Child(const std::string& path, bool logName) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            const int error = errno;
            // A dangling link is only worth a word when it carries a log's name; a loop always is.
            if (logName || error == ELOOP) Skip(path, SystemReason(error));
            return;
        }
        if (S_ISDIR(info.st_mode)) {
            Directory(path, info);
        } else if (logName) {
            File(path, info);
        }
    }

    void File(const std::string& path, const struct stat& info) {
        if (!S_ISREG(info.st_mode)) {
            Skip(path, "это не обычный файл (канал, устройство или сокет)");
            return;
        }
        if (!FReadFiles.insert({info.st_dev, info.st_ino}).second) return;
        Read(path);
    }

    void Read(const std::string& path) {
        int fd = -1;
        do {
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            Skip(path, "файл не открывается: " + SystemReason(errno));
            return;
        }
        // The name may have been replaced between the look and the open.
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            ::close(fd);
            Skip(path, "это не обычный файл (канал, устройство или сокет)");
            return;
        }
        // One byte more than the longest log tells a longer file without reading it.
        char buffer[MaxLogBytes + 1];
        std::size_t got = 0;
        int error = 0;
        while (got < sizeof buffer) {
            const ssize_t n = ::read(fd, buffer + got, sizeof buffer - got);
            if (n < 0) {
                if (errno == EINTR) continue;
                error = errno;
                break;
            }
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        std::string bytes(buffer, got);
        ::close(fd);
        if (error != 0) {
            Skip(path, "ошибка чтения: " + SystemReason(error));
            return;
        }
        TLogParse parsed = ParseStudentLog(bytes, std::max(static_cast<std::size_t>(info.st_size), bytes.size()));
        if (!parsed.Ok) {
            Skip(path, std::move(parsed.Reason));
            return;
        }
        TScanEntry entry;
        entry.Path = path;
        entry.Ok = true;
        entry.Record = std::move(parsed.Record);
        entry.Bytes = std::move(bytes);
        Entries.push_back(std::move(entry));
    }
};

}  // namespace

std::vector<TScanEntry> ScanLogs(const std::vector<std::string>& arguments) {
    TScanner scanner;
    for (const std::string& argument : arguments) scanner.Argument(argument);
    return std::move(scanner.Entries);
}

std::string SystemReason(int error) {
    switch (error) {
        case EACCES:
        case EPERM: return "нет доступа";
        case ENOENT: return "нет такого файла или каталога";
        case ELOOP: return "цикл символических ссылок";
        case ENOTDIR: return "часть пути не является каталогом";
        case ENAMETOOLONG: return "слишком длинное имя";
        case EIO: return "ошибка ввода-вывода";
        case EMFILE:
        case ENFILE: return "открыто слишком много файлов";
        case ENOMEM: return "недостаточно памяти";
        case EISDIR: return "это каталог";
        case ENXIO:
        case ENODEV: return "устройство недоступно";
        case ESTALE: return "файл на сетевом диске больше не существует";
        case ETIMEDOUT: return "сетевой диск не отвечает";
        default: return "системная ошибка " + std::to_string(error);
    }
}

}  // namespace ortex
