/*
 * Decides whether each online service is on, and words what the user sees when it is not. Entry
 * maps a service to four things: its address member in the settings, the text saying it is off,
 * its settings key and a sample address. ServiceSet and ServiceOffText both read that one mapping,
 * and RequireService combines them, so a service's on state and its message come from the same
 * row. FailureLine is separate: it joins a fixed message and an exception's text into one
 * status-bar line.
 */
#include "app/online_services.h"

#include "app/services_dialog.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// One service's row; the address is a pointer to a member of TServiceSettings, read through
// services.*address.
struct TServiceEntry {
    std::string TServiceSettings::*address;
    const char* offText;  // what is off and what its address is
    const char* key;      // the address's key in SERVICES
    const char* example;  // an address of the kind it takes
};

// Catalog is returned after the switch instead of in its own case, so a value outside the enum
// also gets the catalog row and the function always returns.
TServiceEntry Entry(TOnlineService service) {
    switch (service) {
        case TOnlineService::Site:
            return {&TServiceSettings::SiteUrl,
                    "Загрузка тиражей выключена: адрес сайта лотереи не задан.", "SiteUrl",
                    "https://адрес-сайта"};
        case TOnlineService::Update:
            return {&TServiceSettings::UpdateUrl,
                    "Проверка обновлений выключена: адрес описания обновлений не задан.",
                    "UpdateUrl", "https://адрес/Numerra_AU.cfg"};
        case TOnlineService::Catalog:
            break;
    }
    return {&TServiceSettings::CatalogUrl,
            "Online-каталог выключен: адрес службы каталога не задан. Каталог сценариев и систем "
            "дает сервер zentrix-server (свой или вашего клуба).",
            "CatalogUrl", "https://адрес-сервера:порт"};
}

// Cuts at the first CR or LF, so "a\r\nb" gives "a"; text without either is trimmed whole.
std::string FirstLine(const std::string& text) {
    const size_t end = text.find_first_of("\r\n");
    return Trim(end == std::string::npos ? text : text.substr(0, end));
}

}  // namespace

// An address made only of spaces counts as not set.
bool ServiceSet(const TServiceSettings& services, TOnlineService service) {
    return !Trim(services.*Entry(service).address).empty();
}

// The command-line text adds the command with the key and example filled in; the window text
// points at the services dialog and uses neither.
std::string ServiceOffText(TOnlineService service, TFrontEnd frontEnd) {
    const TServiceEntry e = Entry(service);
    if (frontEnd == TFrontEnd::CommandLine)
        return Format("%s Чтобы включить, задайте адрес: zentrix-cli config set SERVICES %s %s",
                      {std::string(e.offText), std::string(e.key), std::string(e.example)});
    return Format("%s Чтобы включить, задайте адрес в окне \"%s\".",
                  {std::string(e.offText), std::string(kServicesDialogPlace)});
}

void RequireService(const TServiceSettings& services, TOnlineService service, TFrontEnd frontEnd) {
    if (!ServiceSet(services, service)) throw EZentrix(ServiceOffText(service, frontEnd));
}

// Example: fixed text "Ошибка!\n\nmore" with an error whose text is "disk full\nmore" gives
// "Ошибка: disk full"; an error with empty text gives just "Ошибка". Every trailing '!' is
// dropped, not only one.
std::string FailureLine(const std::string& fixedText, const std::exception& error) {
    std::string head = FirstLine(fixedText);
    while (!head.empty() && head.back() == '!') head.pop_back();
    const std::string detail = FirstLine(ErrorText(error));
    return detail.empty() ? head : head + ": " + detail;
}

}  // namespace zentrix
