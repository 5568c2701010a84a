#include "app/catalog_account.h"

#include "app/catalog_controller.h"
#include "exchange/catalog_account_requests.h"
#include "util/account_key.h"
#include "util/files.h"
#include "util/ini.h"
#include "util/strings.h"

namespace zentrix {

namespace {

constexpr const char* kSection = "USER";
constexpr const char* kKey = "AccountKey";
// The catalog (its origin) that may still know the account by the raw key, as programs before
// per-catalog credentials sent it; "-" for none.
constexpr const char* kKeyCatalog = "AccountKeyCatalog";
constexpr const char* kNoCatalog = "-";
// The first line of a key file, so that a reader knows what it holds.
constexpr const char* kFileHeader = "Zentrix 8x20 catalog account key: keep it secret";
constexpr const char* kFilter = "Ключи пользователя (*.key)|*.key|Все файлы (*.*)|*.*";

void StoreKey(TSessionCore& core, const std::string& key, const std::string& keyCatalog) {
    TIniFile ini(core.FilePath(".ini"));
    ini.WriteString(kSection, kKey, key);
    ini.WriteString(kSection, kKeyCatalog, keyCatalog);
    // A secret: owner-only, as the proxy password is.
    ini.UpdateFile(true);
}

}  // namespace

std::string CatalogAccountKey(TSessionCore& core) {
    const std::string stored =
        LowerCase(Trim(TIniFile(core.FilePath(".ini")).ReadString(kSection, kKey, "")));
    if (IsAccountKey(stored)) return stored;
    // A key that cannot be kept would make a new account at every request.
    const std::string key = NewAccountKey();
    StoreKey(core, key, kNoCatalog);
    return key;
}

namespace {

// Once per key: the catalog that knew the account by the raw key moves it to the credential.
// Only the catalog the program was pointed at when the key was last sent raw gets it again, so
// no other catalog ever sees it. A catalog that cannot move accounts yet is asked next time.
void MoveOldAccount(TSessionCore& core, const TServiceTarget& target,
                    const TServiceIdentity& identity, const std::string& key) {
    TIniFile ini(core.FilePath(".ini"));
    std::string keyCatalog = ini.ReadString(kSection, kKeyCatalog, "");
    if (keyCatalog.empty()) {
        // A key of a program before credentials: it went to the catalog set now, if any.
        keyCatalog = target.baseUrl.empty() ? kNoCatalog : CatalogOrigin(target.baseUrl);
        StoreKey(core, key, keyCatalog);
    }
    if (keyCatalog != CatalogOrigin(target.baseUrl)) return;
    try {
        MoveCatalogAccount(target, identity, key);
        StoreKey(core, key, kNoCatalog);
    } catch (const std::exception&) {
        // Unreachable, or a catalog of the older protocol: the request itself will tell.
    }
}

}  // namespace

TServiceIdentity AccountIdentity(TSessionCore& core, TConfigController& config) {
    TServiceIdentity identity = ServiceIdentity(config);
    const std::string key = CatalogAccountKey(core);
    const TServiceTarget target = CatalogTarget(config);
    identity.accountKey = CatalogCredential(key, target.baseUrl);
    MoveOldAccount(core, target, identity, key);
    return identity;
}

int32_t ClaimCatalogEntries(TSessionCore& core, TConfigController& config,
                            const std::string& code) {
    return ClaimCatalogEntries(CatalogTarget(config), AccountIdentity(core, config), code);
}

void ExportCatalogAccountKey(TSessionCore& core, const std::string& fileName) {
    AtomicWriteFile(fileName, std::string(kFileHeader) + "\r\n" + CatalogAccountKey(core) + "\r\n",
                    0600);
}

void ImportCatalogAccountKey(TSessionCore& core, const std::string& fileName) {
    std::string found;
    for (const auto& line : ReadTextLines(fileName)) {
        const std::string key = LowerCase(Trim(line));
        if (IsAccountKey(key)) found = key;
    }
    if (found.empty())
        throw EZentrix("Файл \"" + fileName + "\" не содержит ключа пользователя каталога");
    // The file may come from a program that sent the key raw: the catalog set here may know it.
    StoreKey(core, found, "");
}

TActionResult ExportCatalogKeyCommand(TSessionCore& core) {
    if (!core.NotBusy()) return {};
    TFileChoice choice;
    choice.save = true;
    choice.title = "Сохранить ключ пользователя online-каталога";
    choice.filter = kFilter;
    choice.defaultExtension = "key";
    choice.initialName = "Zentrix_8x20.key";
    const auto file = core.Ui().ChooseFile(choice);
    if (!file) return {};
    try {
        ExportCatalogAccountKey(core, *file);
        return {};
    } catch (const std::exception& e) {
        return core.ReportFailure("Ошибка сохранения ключа пользователя!\n\n%s", e);
    }
}

TActionResult ImportCatalogKeyCommand(TSessionCore& core, TCatalogController& catalog) {
    if (!core.NotBusy()) return {};
    TFileChoice choice;
    choice.title = "Загрузить ключ пользователя online-каталога";
    choice.filter = kFilter;
    const auto file = core.Ui().ChooseFile(choice);
    if (!file) return {};
    try {
        ImportCatalogAccountKey(core, *file);
    } catch (const std::exception& e) {
        return core.ReportFailure("Ошибка загрузки ключа пользователя!\n\n%s", e);
    }
    return catalog.RefreshCatalog();
}

TActionResult SetCatalogUser(TConfigController& config, const std::string& name,
                             const std::string& email) {
    TConfigSettings checked = config.Settings();
    SetConfigValue(checked, "USER", "Name", name);
    SetConfigValue(checked, "USER", "Email", email);
    return config.SaveUser(checked.user);
}

}  // namespace zentrix
