#include "app/online_services.h"

#include "util/errors.h"
#include "util/strings.h"

namespace zentrix {

namespace {

struct TServiceEntry {
    std::string TServiceSettings::*address;
    const char* offText;
};

TServiceEntry Entry(TOnlineService service) {
    switch (service) {
        case TOnlineService::Site:
            return {
                &TServiceSettings::SiteUrl,
                "Загрузка тиражей выключена: адрес сайта лотереи не задан. Чтобы включить "
                "ее, задайте адрес: zentrix-cli config set SERVICES SiteUrl https://адрес-сайта"};
        case TOnlineService::Update:
            return {&TServiceSettings::UpdateUrl,
                    "Проверка обновлений выключена: адрес описания обновлений не задан. Чтобы "
                    "включить ее, задайте адрес: zentrix-cli config set SERVICES UpdateUrl "
                    "https://адрес/Numerra_AU.cfg"};
        case TOnlineService::Catalog:
            break;
    }
    return {&TServiceSettings::CatalogUrl,
            "Online-каталог выключен: адрес службы каталога не задан. Каталог сценариев и систем "
            "дает сервер zentrix-server (свой или вашего клуба); чтобы включить каталог, задайте "
            "его адрес: zentrix-cli config set SERVICES CatalogUrl https://адрес-сервера:порт"};
}

std::string FirstLine(const std::string& text) {
    const size_t end = text.find_first_of("\r\n");
    return Trim(end == std::string::npos ? text : text.substr(0, end));
}

}  // namespace

bool ServiceSet(const TServiceSettings& services, TOnlineService service) {
    return !Trim(services.*Entry(service).address).empty();
}

std::string ServiceOffText(TOnlineService service) {
    return Entry(service).offText;
}

void RequireService(const TServiceSettings& services, TOnlineService service) {
    if (!ServiceSet(services, service)) throw EZentrix(ServiceOffText(service));
}

std::string FailureLine(const std::string& fixedText, const std::exception& error) {
    std::string head = FirstLine(fixedText);
    while (!head.empty() && head.back() == '!') head.pop_back();
    const std::string detail = FirstLine(ErrorText(error));
    return detail.empty() ? head : head + ": " + detail;
}

}  // namespace zentrix
