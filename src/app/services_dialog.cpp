/*
 * Implements the online-services dialog model and its "Проверить" probe. The model copies the four
 * addresses from the settings it was opened with and lets the widgets edit them by field. On OK it
 * validates them in dialog order, reporting the first problem, and folds the trimmed values back
 * into the opened settings. CheckServices runs one probe per service through a TServiceProbes, so
 * tests can replace the network calls. Each probe catches std::exception and turns it into a
 * result line instead of letting it propagate.
 */
#include "app/services_dialog.h"

#include "app/online_services.h"
#include "exchange/http_client.h"
#include "exchange/systems_catalog.h"
#include "exchange/update_description.h"
#include "util/errors.h"
#include "util/files.h"
#include "util/format.h"
#include "util/ini.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// Only the CA file is carried into the request options; every other option keeps the THttpOptions
// defaults.
THttpOptions Options(const TServiceSettings& services) {
    THttpOptions o;
    o.caFile = services.CaFile;
    return o;
}

std::string CheckSite(const TServiceSettings& s, const TServiceProbes& probes) {
    if (s.SiteUrl.empty()) return "Сайт лотереи: адрес не задан, загрузка тиражей выключена.";
    try {
        (void)probes.get(s.SiteUrl, Options(s));
        return "Сайт лотереи: отвечает.";
    } catch (const std::exception& e) {
        return FailureLine("Сайт лотереи: не отвечает", e);
    }
}

std::string CheckCatalog(const TServiceSettings& s, const TServiceProbes& probes) {
    if (s.CatalogUrl.empty()) return "Каталог: адрес не задан, online-каталог выключен.";
    try {
        const int systems = probes.catalogSystems({s.CatalogUrl, Options(s)});
        return Format("Каталог: отвечает, систем в каталоге: %d.", {systems});
    } catch (const std::exception& e) {
        return FailureLine("Каталог: не отвечает", e);
    }
}

std::string CheckUpdate(const TServiceSettings& s, const TServiceProbes& probes) {
    if (s.UpdateUrl.empty()) return "Обновления: адрес не задан, проверка обновлений выключена.";
    if (!IsHttpsUrl(s.UpdateUrl) && IsWebUrl(s.UpdateUrl))
        return "Обновления: описание загружается только по адресу https://.";
    std::string text;
    try {
        if (IsWebUrl(s.UpdateUrl)) {
            THttpOptions o = Options(s);
            o.httpsOnly = true;
            text = probes.get(s.UpdateUrl, o);
        } else {
            text = ReadFileBytes(s.UpdateUrl);
        }
    } catch (const std::exception& e) {
        return FailureLine("Обновления: описание не получено", e);
    }
    // The fetched text counts as an update description only if it parses to INI with the program's
    // section. A VerId that is non-blank after trimming is appended, so VerId=" 2.1 " yields
    // "версия 2.1".
    const TIniFile ini = TIniFile::FromText(text);
    if (!ini.SectionExists(kUpdateProgramSection))
        return "Обновления: по адресу нет описания обновлений этой программы.";
    const std::string version = Trim(ini.ReadString(kUpdateProgramSection, "VerId", ""));
    return version.empty() ? std::string("Обновления: описание найдено.")
                           : "Обновления: описание найдено, версия " + version + ".";
}

}  // namespace

TServicesDialogModel::TServicesDialogModel(const TServiceSettings& services)
    : opened_(services),
      site_(services.SiteUrl),
      catalog_(services.CatalogUrl),
      update_(services.UpdateUrl),
      caFile_(services.CaFile) {}

// The CaFile case breaks out of the switch so that the function always returns a reference:
// CaFile, and any value outside the enum, land on caFile_.
std::string& TServicesDialogModel::Field(TServiceField field) {
    switch (field) {
        case TServiceField::Site:
            return site_;
        case TServiceField::Catalog:
            return catalog_;
        case TServiceField::Update:
            return update_;
        case TServiceField::CaFile:
            break;
    }
    return caFile_;
}

const std::string& TServicesDialogModel::Field(TServiceField field) const {
    // Reuses the mutable overload so the switch lives in one place; the reference it returns is
    // handed back as const and nothing is modified.
    return const_cast<TServicesDialogModel*>(this)->Field(field);
}

std::optional<TServicesDialogModel::TProblem> TServicesDialogModel::Check() const {
    const TServiceSettings s = Result();
    if (!s.SiteUrl.empty() && !IsWebUrl(s.SiteUrl))
        return TProblem{TServiceField::Site,
                        "Адрес сайта лотереи должен начинаться с https:// или http://!"};
    if (!s.CatalogUrl.empty() && !IsWebUrl(s.CatalogUrl))
        return TProblem{TServiceField::Catalog,
                        "Адрес каталога должен начинаться с https:// или http://!"};
    if (!s.UpdateUrl.empty()) {
        if (!IsHttpsUrl(s.UpdateUrl) && IsWebUrl(s.UpdateUrl))
            return TProblem{TServiceField::Update,
                            "Адрес описания обновлений должен начинаться с https:// (или "
                            "укажите путь к файлу описания)."};
        // An update address that is not a web URL must name an existing file, since CheckUpdate
        // would read it from disk.
        if (!IsWebUrl(s.UpdateUrl) && !FileExists(s.UpdateUrl))
            return TProblem{TServiceField::Update, Format("Файл \"%s\" не найден!", {s.UpdateUrl})};
    }
    if (!s.CaFile.empty() && !FileExists(s.CaFile))
        return TProblem{TServiceField::CaFile, Format("Файл \"%s\" не найден!", {s.CaFile})};
    return std::nullopt;
}

TServiceSettings TServicesDialogModel::Result() const {
    // Starting from the opened settings keeps every value the dialog does not edit.
    TServiceSettings s = opened_;
    s.SiteUrl = Trim(site_);
    s.CatalogUrl = Trim(catalog_);
    s.UpdateUrl = Trim(update_);
    s.CaFile = Trim(caFile_);
    return s;
}

TServiceProbes RealServiceProbes(TServiceIdentity identity) {
    TServiceProbes p;
    p.get = [](const std::string& url, const THttpOptions& options) {
        THttpClient client(options);
        return client.Get(url);
    };
    p.catalogSystems = [identity = std::move(identity)](const TServiceTarget& target) {
        std::vector<TSystemInfo> list;
        (void)LoadSystemList(target, identity, list);
        return static_cast<int>(list.size());
    };
    return p;
}

std::vector<std::string> CheckServices(const TServiceSettings& services,
                                       const TServiceProbes& probes) {
    std::vector<std::string> lines{CheckSite(services, probes), CheckCatalog(services, probes),
                                   CheckUpdate(services, probes)};
    // A missing certificate file adds a fourth line after the three service lines.
    if (!services.CaFile.empty() && !FileExists(services.CaFile))
        lines.push_back(Format("Файл сертификата \"%s\" не найден.", {services.CaFile}));
    return lines;
}

}  // namespace zentrix
