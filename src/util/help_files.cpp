/*
 * Locates the installed help pages near the executable, keeps the chosen folder for the whole
 * program, and builds page names and paths. FindHelpFolder only searches; SetHelpFolder must be
 * given its result before HelpPagePath returns anything but an empty text.
 */
#include "util/help_files.h"

#include <filesystem>

#include "util/files.h"
#include "util/format.h"

namespace zentrix {

namespace {

std::string& HelpFolderRef() {
    // A function-local static is created on first use, so callers made during other static
    // initialization find it ready.
    static std::string folder;
    return folder;
}

}  // namespace

std::string FindHelpFolder(const std::string& executablePath) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A relative executable path is resolved against the current folder; if that fails, no folder
    // is offered.
    const fs::path exeDir = fs::absolute(fs::path(executablePath), ec).parent_path();
    if (ec) return {};
    // Candidates are tried in this order, and the first whose index page is a regular file wins:
    // beside the executable, one level up, then share/zentrix one level up.
    for (const fs::path& candidate :
         {exeDir / kHelpFolderName, exeDir.parent_path() / kHelpFolderName,
          exeDir.parent_path() / "share" / "zentrix" / kHelpFolderName}) {
        const fs::path index = candidate / kHelpIndexPage;
        // An error from is_regular_file counts as absent, so the search moves on to the next
        // candidate.
        if (fs::is_regular_file(index, ec)) return fs::weakly_canonical(candidate, ec).string();
    }
    return {};
}

void SetHelpFolder(std::string folder) {
    HelpFolderRef() = std::move(folder);
}

const std::string& HelpFolder() {
    return HelpFolderRef();
}

std::string MethodHelpPageName(const std::string& helpCode) {
    return Format("Filters_%.4d_%s.htm", {1049, helpCode});
}

std::string HelpPagePath(std::string_view page) {
    // Empty when no folder has been set, so a caller can tell that help is missing.
    if (HelpFolder().empty()) return {};
    return JoinPath(HelpFolder(), std::string(page));
}

const std::vector<THelpGuidePage>& HelpGuidePages() {
    // Built once and kept in this order; the first entry is the index page.
    static const std::vector<THelpGuidePage> pages = {
        {"index", "Содержание"},
        {"stat-table", "Таблица статистики"},
        {"flags", "Особенности методов (флаги)"},
        {"methods", "Методы расчета статистики"},
        {"working-list", "Рабочий список и журнал фильтров"},
        {"filters", "Фильтрация комбинаций"},
        {"settings", "Параметры программы"},
        {"scenarios", "Сценарии"},
        {"stakes", "Ставки"},
        {"ratings", "Рейтинг"},
        {"ratings-chance", "Рейтинг против случайной игры"},
        {"views", "Карта, схема, неделя, графики"},
        {"download", "Загрузка тиражей и прокси"},
        {"exchange", "Обмен CSV и экспорт"},
        {"systems", "Системы и проверка систем"},
        {"cli", "Командная строка"},
    };
    return pages;
}

}  // namespace zentrix
