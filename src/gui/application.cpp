#include "gui/application.h"

#include <QDir>
#include <QLibraryInfo>

#include <clocale>
#include <cstring>
#include <iostream>
#include <utility>

namespace zentrix::gui {

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
    // Qt sets the C library's locale from the environment; under ru_RU.UTF-8 printf, strtod and
    // the libraries beneath (libxlsxwriter, libcurl, sqlite) would then write and read decimal
    // commas in files and replies. Texts, dates and messages keep the user's locale; numbers
    // stay "C" for the whole process.
    std::setlocale(LC_NUMERIC, "C");
    // Installed first, asked last: Qt's own catalogue answers before it.
    installTranslator(&missingWords_);
    // The interface is Russian: Qt's own dialogs and buttons too. An installed program carries
    // its own copy of Qt's translations; the system's serve otherwise.
    const QString own = QDir::cleanPath(applicationDirPath() + "/../share/zentrix/translations");
    if (qtWords_.load("qtbase_ru", own) ||
        qtWords_.load("qtbase_ru", QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(&qtWords_);
}

QString TMissingQtWords::translate(const char* context, const char* sourceText, const char*,
                                   int) const {
    static const std::pair<const char*, const char*> kWords[] = {
        {"Folder", "Папка"}, {"File", "Файл"}, {"Drive", "Диск"}, {"%1 File", "Файл %1"}};
    if (std::strcmp(context, "QAbstractFileIconProvider") != 0) return {};
    for (const auto& [english, russian] : kWords)
        if (std::strcmp(sourceText, english) == 0) return QString::fromUtf8(russian);
    return {};
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& e) {
        std::cerr << "Zentrix_8x20: " << e.what() << "\n";
    } catch (...) {
        std::cerr << "Zentrix_8x20: unknown error\n";
    }
    return false;
}

}  // namespace zentrix::gui
