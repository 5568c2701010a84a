/*
 * Loads the session's settings record from the ini file at core_.FilePath(".ini") and writes it
 * back one group of keys at a time through SaveGroup. Each save opens the file afresh, writes only
 * the group's keys and updates the file. Failures are not thrown: they are reported through
 * core_.ReportFailure and come back as a failed TActionResult. The apply actions first put the new
 * values into the shared settings record, then save them, then announce a change note.
 * FirstFailure returns the save's failure ahead of the announcement's.
 */
#include "app/config_controller.h"

#include <optional>

#include "util/ini.h"
#include "util/strings.h"

namespace zentrix {

TConfigController::TConfigController(TSessionCore& core, TConfigSettings& settings)
    : core_(core), settings_(settings) {}

// savedCDL survives the reset to defaults, and the file's keys then overwrite the rest. A failure
// partway leaves the defaults for every key not yet read.
TActionResult TConfigController::LoadConfig() {
    TBusyScope busy(core_, "Загрузка файла конфигурации...");
    // An unreadable file leaves the defaults rather than zero widths and an empty formula.
    const TCDLParams saved = settings_.savedCDL;
    settings_ = DefaultConfigSettings();
    settings_.savedCDL = saved;
    try {
        const TIniFile ini(core_.FilePath(".ini"));
        LoadConfigSettings(ini, settings_);
        return {};
    } catch (const std::exception& e) {
        return core_.ReportFailure("Ошибка чтения файла конфигурации!\n\n%s", e);
    }
}

// The busy scope exists only when withStatus is set. The download, which already runs under its
// own busy scope, saves the proxy with false so that no second status text is shown.
TActionResult TConfigController::SaveGroup(TConfigGroup group, bool withStatus) {
    std::optional<TBusyScope> busy;
    if (withStatus) busy.emplace(core_, "Сохранение файла конфигурации...");
    try {
        TIniFile ini(core_.FilePath(".ini"));
        SaveConfigGroup(ini, settings_, group);
        // The file also holds the proxy password: owner-only.
        ini.UpdateFile(true);
        return {};
    } catch (const std::exception& e) {
        return core_.ReportFailure("Ошибка записи в файл конфигурации!\n\n%s", e);
    }
}

TActionResult TConfigController::SaveConfig() {
    return SaveGroup(TConfigGroup::Config);
}

// If the control-character check throws, it does so before either field changes. The text is cut
// by Utf8Left to kGenerateParametersMax.
TActionResult TConfigController::SaveGenerateDefaults(uint8_t mode, const std::string& parameters) {
    RequireNoControlChars("Параметры генерации", parameters);
    settings_.generateMode = mode;
    settings_.generateParameters = Utf8Left(parameters, kGenerateParametersMax);
    return SaveGroup(TConfigGroup::GenerateDefaults);
}

TActionResult TConfigController::SaveServices(const TServiceSettings& services) {
    settings_.services = services;
    return SaveGroup(TConfigGroup::Services);
}

// Saved is set only after a successful write, so a caller that checks it (the download's
// SaveProxyIfChanged) tries the write again later.
TActionResult TConfigController::SaveProxy(bool withStatus) {
    TActionResult saved = SaveGroup(TConfigGroup::Proxy, withStatus);
    if (saved.Ok()) settings_.proxy.Saved = true;
    return saved;
}

TActionResult TConfigController::SaveProxy(const TProxy& proxy) {
    settings_.proxy = proxy;
    return SaveProxy(false);
}

// The identifier is carried over, so a user record from a dialog cannot replace or blank it.
TActionResult TConfigController::SaveUser(const TUserSettings& user) {
    const std::string id = settings_.user.ComputerId;
    settings_.user = user;
    settings_.user.ComputerId = id;
    return SaveGroup(TConfigGroup::User);
}

// A failed save leaves the new identifier in memory only. Because it is then no longer empty, it
// is not made again during this run.
std::string TConfigController::ComputerId() {
    if (settings_.user.ComputerId.empty()) {
        settings_.user.ComputerId = NewComputerId();
        (void)SaveGroup(TConfigGroup::User);  // shown; the identifier serves this run anyway
    }
    return settings_.user.ComputerId;
}

bool TConfigController::CanParams() const {
    return core_.NotBusy();
}

TParamsDialogModel TConfigController::OpenParams() const {
    return OpenParamsDialog(settings_.data);
}

// The change flags are taken before the new record is installed. Segments are compared by their
// SegmentsText form. The announcement goes out even when the save failed.
TActionResult TConfigController::ApplyParams(const TConfigData& data) {
    const TConfigData old = settings_.data;
    TConfigChange change;
    change.matrixCols = old.MatrixCols != data.MatrixCols;
    change.channelSize = old.ChannelSize != data.ChannelSize;
    change.segments = SegmentsText(old.MatrixSegments) != SegmentsText(data.MatrixSegments);
    settings_.data = data;
    TActionResult saved = SaveConfig();
    TChangeNote note{TChange::SettingsApplied};
    note.config = change;
    TActionResult followed = core_.Announce(note);
    return FirstFailure(std::move(saved), std::move(followed));
}

// All three formulas are checked before any assignment, so one bad formula leaves every formula
// and digit count as it was.
TActionResult TConfigController::ApplyShredding(const std::array<std::string, 3>& formulas,
                                                const std::array<uint8_t, 3>& digits) {
    for (int i = 0; i < kShredFormulaCount; ++i)
        RequireNoControlChars("Формула " + std::to_string(i + 1), formulas[i]);
    settings_.formulas = formulas;
    settings_.formulaDigits = digits;
    TActionResult saved = SaveGroup(TConfigGroup::Shredding);
    TChangeNote note{TChange::ShreddingApplied};
    note.config.shredding = true;
    // The full-set files rebuilt for the formulas: their failure is this action's.
    TActionResult followed = core_.Announce(note);
    return FirstFailure(std::move(saved), std::move(followed));
}

bool TConfigController::CanShredding() const {
    return core_.NotBusy();
}

TShredDialogModel TConfigController::OpenShredding() const {
    return OpenShredDialog(settings_);
}

TActionResult TConfigController::ApplyShredding(const TShredDialogModel& model) {
    return ApplyShredding(model.formulas, model.digits);
}

}  // namespace zentrix
