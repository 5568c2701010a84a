/*
 * Reads and writes the draw archive as fixed-size records. Writing serializes every draw in order
 * and replaces the file in one atomic write. Reading keeps every complete record, including
 * records that fail IsSoundDraw. It gathers a read error, trailing partial bytes and unsound
 * records into a single damage text and sets damaged.
 */
#include "core/archive_file.h"

#include <algorithm>
#include <vector>

#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

std::string SerializeDraws(const TDrawsArray& draws) {
    std::string bytes;
    // Reserves exactly the final size: one record per draw.
    bytes.reserve(draws.size() * kDrawRecordSize);
    for (const TDraw& d : draws) WriteDrawRecord(bytes, d);
    return bytes;
}

void WriteDrawsFile(const std::string& path, const TDrawsArray& draws) {
    AtomicWriteFile(path, SerializeDraws(draws));
}

TDrawsFileRead ReadDrawsFile(const std::string& path) {
    TDrawsFileRead result;
    // A missing file returns the default result: no draws, damaged false, empty error.
    if (NothingAt(path)) return result;
    std::string readError;
    // The bytes that come back are parsed even when readError is set, so a partly read file still
    // yields its whole records.
    const std::string bytes = ReadAvailableBytes(path, readError);
    // For example, 100 bytes with 32-byte records give 3 whole records and 4 stray bytes.
    const size_t whole = bytes.size() / kDrawRecordSize;
    result.draws.reserve(whole);
    for (size_t i = 0; i < whole; ++i)
        result.draws.push_back(
            ReadDrawRecord(std::string_view(bytes).substr(i * kDrawRecordSize, kDrawRecordSize)));
    const size_t stray = bytes.size() % kDrawRecordSize;
    std::vector<std::string> damage;
    // A read error is reported instead of the stray-byte note (else if), since a read that stops
    // early can leave a partial record at the end.
    if (!readError.empty())
        damage.push_back(Format("%s: %s. Прочитано полных записей: %d.",
                                {path, readError, static_cast<int64_t>(whole)}));
    else if (stray != 0)
        damage.push_back(Format(
            "%s: размер файла (%d байт) не кратен размеру записи (%d байта). Прочитано полных "
            "записей: %d, лишние байты в конце (%d) пропущены.",
            {path, static_cast<int64_t>(bytes.size()), static_cast<int64_t>(kDrawRecordSize),
             static_cast<int64_t>(whole), static_cast<int64_t>(stray)}));
    const auto firstBad = std::find_if(result.draws.begin(), result.draws.end(),
                                       [](const TDraw& d) { return !IsSoundDraw(d); });
    if (firstBad != result.draws.end()) {
        // Counting starts from the first bad record, so the count covers every unsound record. The
        // message names the first one by its draw number.
        const int64_t bad = std::count_if(firstBad, result.draws.end(),
                                          [](const TDraw& d) { return !IsSoundDraw(d); });
        damage.push_back(
            Format("%s: записей с недопустимыми значениями (числа вне 1..20 или повторяются, "
                   "дополнительное число вне 0..4): %d, первая из них: тираж № %d. Записи "
                   "оставлены в архиве, чтобы их можно было исправить или удалить; статистика их "
                   "не учитывает.",
                   {path, bad, static_cast<int64_t>(firstBad->Number)}));
    }
    // The backup note is appended last, after every damage part, and all parts are joined with
    // blanks.
    if (!damage.empty()) {
        damage.push_back("Перед первой записью файл будет сохранен в резервную копию рядом с ним.");
        result.damaged = true;
        result.error = Join(damage, " ");
    }
    return result;
}

}  // namespace zentrix
