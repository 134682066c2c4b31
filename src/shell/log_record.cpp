// The student log read back, strictly as the lesson writes it, with a Russian reason for every refusal.
#include "shell/log_record.h"

#include <vector>

#include "platform/text_encoding.h"

namespace ortex {

namespace {

// A log is accepted with exactly three lines or exactly eleven: the three texts alone, or the
// texts followed by eight numbers.
constexpr std::size_t TextLines = 3;
constexpr std::size_t CompleteLines = 11;
// Compared with a line's size in bytes, which equals its length in characters because code page
// 1251 uses one byte for each.
constexpr std::size_t TextCapacity = 40;

// What each number line holds, for the reasons given to the teacher (lines 4 to 11).
const char* const NumberLineNames[8] = {
    "попытки, раздел 1, страница 1", "попытки, раздел 1, страница 2",
    "попытки, раздел 2, страница 1", "попытки, раздел 2, страница 2",
    "попытки, раздел 3, страница 1", "попытки, раздел 3, страница 2",
    "запуски теста",                 "верных ответов"};

TLogParse Refuse(std::string reason) {
    TLogParse result;
    result.Reason = std::move(reason);
    return result;
}

// Takes a zero-based index and shows it one-based, so index 0 reads "строка 1".
std::string LineNo(std::size_t index) { return "строка " + std::to_string(index + 1); }

// High half of the byte first, then the low half: 0x1A gives "0x1A". The unsigned parameter keeps
// the shift from yielding a negative index.
std::string ByteCode(unsigned char c) {
    static const char* const Hex = "0123456789ABCDEF";
    return std::string("0x") + Hex[c >> 4] + Hex[c & 15];
}

// The line of a byte offset, counting the LF bytes before it.
std::size_t LineOf(std::string_view bytes, std::size_t offset) {
    // The byte at offset itself is not counted, so the result is the zero-based index LineNo
    // expects.
    std::size_t line = 0;
    for (std::size_t i = 0; i < offset; ++i) {
        if (bytes[i] == '\n') ++line;
    }
    return line;
}

// Shows a refused line to the teacher: its bytes as UTF-8, cut short.
std::string Quote(std::string_view line) {
    // The cut comes before the conversion, while one byte is still one character; cutting the
    // UTF-8 text could split a Cyrillic letter.
    std::string shown = Cp1251ToUtf8(std::string(line.substr(0, 20)));
    if (line.size() > 20) shown += "…";
    return "«" + shown + "»";
}

// A number line: decimal digits, no sign, blanks or leading zeros, at most `max`.
std::string NumberProblem(std::string_view line, unsigned max, unsigned& value) {
    // An empty return string means the number is good, and only then is value written.
    if (line.empty()) return "пустая строка вместо числа";
    for (const char c : line) {
        if (c < '0' || c > '9') return Quote(line) + " — не число";
    }
    // A single "0" passes, while "07" and "00" are refused.
    if (line.size() > 1 && line[0] == '0') return Quote(line) + " — число с ведущим нулём";
    // With leading zeros already refused, four digits mean at least 1000, above both limits in
    // use. Stopping here also keeps the sum below from overflowing on a long run of digits.
    if (line.size() > 3) return Quote(line) + " — больше " + std::to_string(max);
    unsigned parsed = 0;
    for (const char c : line) parsed = parsed * 10 + static_cast<unsigned>(c - '0');
    if (parsed > max) return Quote(line) + " — больше " + std::to_string(max);
    value = parsed;
    return {};
}

}  // namespace

TLogParse ParseStudentLog(std::string_view bytes, std::size_t totalSize) {
    // The default totalSize of 0 loses to the size of bytes, so callers holding the whole file
    // need not pass it.
    const std::size_t size = totalSize > bytes.size() ? totalSize : bytes.size();
    if (size > MaxLogBytes) {
        return Refuse("слишком большой файл для журнала урока: " + std::to_string(size) +
                      " байт, а журнал не длиннее " + std::to_string(MaxLogBytes));
    }
    if (bytes.empty()) return Refuse("пустой файл: это не журнал урока");

    // Control bytes other than the line ends mean a binary file (a real program, a picture...).
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Where char is signed, Cyrillic bytes from 0x80 up would be negative and pass for control
        // bytes without this cast.
        const auto c = static_cast<unsigned char>(bytes[i]);
        if ((c < 0x20 && c != '\r' && c != '\n') || c == 0x7F) {
            return Refuse("это не журнал урока: " + LineNo(LineOf(bytes, i)) + " содержит управляющий байт " +
                          ByteCode(c));
        }
    }

    // These views point into bytes; the texts are copied out of them only when they are converted
    // below.
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            // The test of i against start also keeps i - 1 from reaching before the first byte
            // when the file begins with LF.
            if (i == start || bytes[i - 1] != '\r') {
                // Only finished lines are in the vector, so its size is the index of the line
                // being read.
                return Refuse(LineNo(lines.size()) +
                              " оканчивается LF без CR: файл пересохранён не в формате урока");
            }
            // The length leaves out the CR: in "AB\r\n" the LF is at 3, so 3 - 1 - 0 gives two
            // characters.
            lines.push_back(bytes.substr(start, i - 1 - start));
            start = i + 1;
        } else if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) {
            // A CR as the very last byte is left to the check after the loop, which reports a cut
            // file instead of a stray CR.
            if (i + 1 == bytes.size()) break;
            return Refuse(LineNo(lines.size()) + " содержит CR без LF: это не журнал урока");
        }
    }
    // start moves past each CR LF, so it equals the size only when the last line was ended
    // properly.
    if (start != bytes.size()) {
        return Refuse(LineNo(lines.size()) + " не оканчивается CR LF: файл обрезан или это не журнал урока");
    }

    const std::size_t count = lines.size();
    const std::string counted = "строк в файле: " + std::to_string(count) + ", а в журнале урока их 3 или 11";
    if (count < TextLines) return Refuse("слишком мало строк — " + counted);
    if (count > CompleteLines) return Refuse("слишком много строк — " + counted);
    // Only counts from 4 to 10 get this far and fail.
    if (count != TextLines && count != CompleteLines) return Refuse("результаты записаны не полностью — " + counted);

    for (std::size_t i = 0; i < TextLines; ++i) {
        // Only the upper length is checked, so an empty registration line is accepted.
        if (lines[i].size() > TextCapacity) {
            return Refuse(LineNo(i) + " длиннее " + std::to_string(TextCapacity) + " символов: это не журнал урока");
        }
    }

    // Refuse builds a fresh result, so a failure in a later number line never hands out the fields
    // filled in here.
    TLogParse result;
    TLogRecord& record = result.Record;
    record.Surname = Cp1251ToUtf8(std::string(lines[0]));
    record.FirstName = Cp1251ToUtf8(std::string(lines[1]));
    record.Group = Cp1251ToUtf8(std::string(lines[2]));
    if (count == CompleteLines) {
        for (std::size_t n = 0; n < 8; ++n) {
            const std::size_t index = TextLines + n;
            unsigned value = 0;
            // Only the last number is held to MaxCorrect: "16" is refused there but accepted as a
            // counter.
            const std::string problem = NumberProblem(lines[index], n == 7 ? MaxCorrect : MaxCounter, value);
            if (!problem.empty()) return Refuse(LineNo(index) + " (" + NumberLineNames[n] + "): " + problem);
            if (n < 6) {
                record.QuizAttempts[n] = value;
            } else if (n == 6) {
                record.TestAttempts = value;
            } else {
                record.CorrectCount = value;
            }
        }
        record.Complete = true;
    }
    result.Ok = true;
    return result;
}

bool IsStudentLogName(std::string_view fileName) {
    // Names are compared exactly, including the case of letters.
    if (fileName == "Test.txt" || fileName == "Test.exe") return true;
    constexpr std::string_view Prefix = "Test-";
    constexpr std::string_view Suffix = ".exe";
    // Equality is refused too, so "Test-.exe" fails here and digits below has at least one
    // character for digits[0].
    if (fileName.size() <= Prefix.size() + Suffix.size()) return false;
    if (fileName.substr(0, Prefix.size()) != Prefix) return false;
    if (fileName.substr(fileName.size() - Suffix.size()) != Suffix) return false;
    const std::string_view digits = fileName.substr(Prefix.size(), fileName.size() - Prefix.size() - Suffix.size());
    if (digits[0] == '0') return false;
    for (const char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    return true;
}

}  // namespace ortex
