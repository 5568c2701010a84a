#pragma once

#include <string>

#include "app/session_core.h"
#include "core/config.h"
#include "core/config_data.h"
#include "core/params_dialog.h"
#include "stats/shred_dialog.h"

namespace zentrix {

// The configuration of the session in Zentrix_8x20.ini, the file's one writer: loading at start,
// the parameters dialog's OK, the generator defaults, the shredding formulas and the proxy. Every
// save reads the file afresh and writes back only the keys of one group, so the others (and the
// export settings, which are no keys of the table) stay as they are.
class TConfigController {
  public:
    TConfigController(TSessionCore& core, TConfigSettings& settings);

    TConfigSettings& Settings() { return settings_; }
    const TConfigData& Data() const { return settings_.data; }

    // Every key of the file (LoadConfigSettings) under "Загрузка файла конфигурации...".
    TActionResult LoadConfig();
    // Failed after the error box "Ошибка записи в файл конфигурации!".
    TActionResult SaveConfig();
    TActionResult SaveGenerateDefaults(uint8_t mode, const std::string& parameters);
    // SERVICES: the services' addresses and the extra CA file.
    TActionResult SaveServices(const TServiceSettings& services);
    const TServiceSettings& Services() const { return settings_.services; }
    // USER: the name and e-mail address the catalog requests carry.
    TActionResult SaveUser(const TUserSettings& user);
    const TUserSettings& User() const { return settings_.user; }
    // PROXY: the proxy settings, which the download reads and changes (an automatic proxy found
    // or dropped) and saves here; `withStatus` shows the status text while it writes.
    TProxy& Proxy() { return settings_.proxy; }
    TActionResult SaveProxy(bool withStatus);
    TActionResult SaveProxy(const TProxy& proxy);
    // The computer identifier, made and stored the first time it is asked for.
    std::string ComputerId();

    // The parameters dialog.
    bool CanParams() const;
    TParamsDialogModel OpenParams() const;
    // OK: installs the record, saves it, raises settingsChanged, recomputes the views.
    TActionResult ApplyParams(const TConfigData& data);
    // New shredding formulas: saved, then settingsChanged (their full-set files and the method
    // list are rebuilt).
    TActionResult ApplyShredding(const std::array<std::string, 3>& formulas,
                                 const std::array<uint8_t, 3>& digits);

    // The formulas window: enabled while not busy, filled from the current formulas; OK applies
    // them as ApplyShredding does.
    bool CanShredding() const;
    TShredDialogModel OpenShredding() const;
    TActionResult ApplyShredding(const TShredDialogModel& model);

  private:
    TActionResult SaveGroup(TConfigGroup group, bool withStatus = true);

    TSessionCore& core_;
    TConfigSettings& settings_;
};

}  // namespace zentrix
