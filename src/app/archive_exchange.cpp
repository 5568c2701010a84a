// The draws tab's CSV exchange.
#include "app/archive_controller.h"
#include "exchange/draws_csv.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"
#include "util/program_folder.h"

namespace zentrix {

namespace {

// Sets the CSV filter and extension for both the save and the open dialogs.
TFileChoice CsvChoice(bool save) {
    TFileChoice choice;
    choice.save = save;
    choice.filter = "Файлы тиражей (*.csv)|*.csv";
    choice.defaultExtension = "csv";
    return choice;
}

}  // namespace

bool TArchiveController::CanDrawsExport() const {
    // An empty archive has nothing to export.
    return core_.NotBusy() && !draws_.empty();
}

void TArchiveController::DrawsExport() {
    if (auto name = core_.Ui().ChooseFile(CsvChoice(true))) (void)ExportDraws(*name);
}

TActionResult TArchiveController::ExportDraws(const std::string& file) {
    TBusyScope busy(core_, Format("Экспорт тиражей в файл \"%s\"...", {file}));
    try {
        // The bytes are written through AtomicWriteFile, inside SaveUserFile.
        core_.SaveUserFile(file, [&] { AtomicWriteFile(file, DrawsCsvBytes(draws_)); });
        return {};
    } catch (const std::exception& e) {
        return core_.Fail(Format("Ошибка записи в файл \"%s\"!\n\n%s", {file, ErrorText(e)}));
    }
}

bool TArchiveController::CanDrawsImport() const {
    return core_.NotBusy();
}

void TArchiveController::DrawsImport() {
    if (auto name = core_.Ui().ChooseFile(CsvChoice(false))) (void)ImportDraws(*name);
}

TActionValue<int> TArchiveController::ImportDraws(const std::string& file) {
    TCsvImport read;
    {
        // The busy scope ends with this block, before the warning box and the status text.
        TBusyScope busy(core_, Format("Импорт тиражей из файла \"%s\"...", {file}));
        try {
            // The current array is passed in so the parser can leave out draws it already holds; a
            // read failure gives value -1.
            read = ParseDrawsCsv(ReadFileBytes(file), draws_);
        } catch (const std::exception& e) {
            return {core_.Fail(Format("Ошибка чтения файла \"%s\"!\n\n%s", {file, ErrorText(e)})),
                    -1};
        }
        const size_t before = draws_.size();
        draws_.insert(draws_.end(), read.draws.begin(), read.draws.end());
        // An archive that could not be saved keeps what the file holds.
        if (TActionResult saved = SaveArchive(); !saved.Ok()) {
            // Trimming back to the old size removes exactly the appended draws, and the reload
            // announcement brings the list back in line with the array.
            draws_.resize(before);
            RefreshDrawsList();
            (void)core_.Announce(TChange::ArchiveLoaded);
            return {std::move(saved), -1};
        }
    }
    // Skipped lines are warned about only after the import was saved.
    if (read.unsoundLines > 0)
        core_.WarningBox(Format(
            "Строк с недопустимыми числами тиража пропущено: %d.\n\nТираж состоит из 8 разных "
            "чисел от 1 до 20 и дополнительного числа от 1 до 4.",
            {read.unsoundLines}));
    const int count = static_cast<int>(read.draws.size());
    // With 100 draws after 3 were appended, the announced range is 97 to 99.
    TActionResult checked = AnnounceChange(TEdit::Added, {Count() - count, Count() - 1});
    core_.ShowStatus(read.draws.empty()
                         ? Format("Импорт из файла \"%s\": новых тиражей нет", {file})
                         : Format("Импорт из файла \"%s\": добавлено тиражей: %d",
                                  {file, static_cast<int>(read.draws.size())}));
    return {std::move(checked), static_cast<int>(read.draws.size())};
}

}  // namespace zentrix
