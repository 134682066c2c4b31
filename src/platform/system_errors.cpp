// Our own table of the system's error codes: the C library's texts are English only.
#include "platform/system_errors.h"

#include <cerrno>

namespace ortex {

namespace {

struct TSystemError {
    int Code;
    const char* Text;
};

// Several names share a value on Linux (EAGAIN and EWOULDBLOCK, ENOTSUP and EOPNOTSUPP, EDEADLK
// and EDEADLOCK); the table holds each value once.
const TSystemError SystemErrors[] = {
    {EPERM, "операция не разрешена"},
    {ENOENT, "нет такого файла или папки"},
    {EINTR, "операция прервана"},
    {EIO, "ошибка ввода-вывода"},
    {ENXIO, "нет такого устройства или адреса"},
    {E2BIG, "слишком длинный список аргументов"},
    {EBADF, "неверный дескриптор файла"},
    {EAGAIN, "ресурс временно недоступен"},
    {ENOMEM, "недостаточно памяти"},
    {EACCES, "доступ запрещен"},
    {EFAULT, "неверный адрес"},
    {EBUSY, "устройство или ресурс занято"},
    {EEXIST, "файл уже существует"},
    {EXDEV, "файл нельзя переместить на другой диск"},
    {ENODEV, "нет такого устройства"},
    {ENOTDIR, "часть пути не является папкой"},
    {EISDIR, "это папка"},
    {EINVAL, "недопустимый аргумент"},
    {ENFILE, "в системе открыто слишком много файлов"},
    {EMFILE, "программа открыла слишком много файлов"},
    {ETXTBSY, "файл занят выполняемой программой"},
    {EFBIG, "файл слишком велик"},
    {ENOSPC, "на диске нет места"},
    {ESPIPE, "недопустимое позиционирование"},
    {EROFS, "диск доступен только для чтения"},
    {EMLINK, "слишком много ссылок на файл"},
    {EPIPE, "канал закрыт"},
    {ENAMETOOLONG, "слишком длинное имя файла"},
    {ENOLCK, "блокировки файлов недоступны"},
    {ENOSYS, "функция не поддерживается системой"},
    {ENOTEMPTY, "папка не пуста"},
    {ELOOP, "слишком много символических ссылок в пути"},
    {EOVERFLOW, "значение слишком велико"},
    {ENOTSUP, "операция не поддерживается"},
    {ETIMEDOUT, "время ожидания истекло"},
    {ESTALE, "файл на сетевом диске больше не доступен"},
    {EDQUOT, "превышена дисковая квота"},
    {ECANCELED, "операция отменена"},
};

}  // namespace

std::string SystemErrorText(int code) {
    for (const TSystemError& error : SystemErrors) {
        if (error.Code == code) return error.Text;
    }
    return "системная ошибка " + std::to_string(code);
}

}  // namespace ortex
