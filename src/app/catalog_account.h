#pragma once

#include <string>

#include "app/config_controller.h"
#include "app/session_core.h"
#include "exchange/service_protocol.h"

namespace zentrix {

class TCatalogController;

// The user's catalog account: a secret key kept in the settings file beside the computer
// identifier (USER AccountKey), made at random on first use. The catalog services know the user
// by it; the settings' own saves leave the key as it is, only these functions read and write it.
std::string CatalogAccountKey(TSessionCore& core);
// The catalog requests' identity, the account's key included.
TServiceIdentity AccountIdentity(TSessionCore& core, TConfigController& config);

// The key to a file that the user carries to another computer (readable by the owner only), and
// back from such a file, replacing this computer's key. Raise EZentrix with the reason.
void ExportCatalogAccountKey(TSessionCore& core, const std::string& fileName);
void ImportCatalogAccountKey(TSessionCore& core, const std::string& fileName);

// The window's commands over those: the file chosen by the user, failures reported. After an
// import the catalog list is loaded again, the user may own other entries now. A cancelled
// choice is no failure.
TActionResult ExportCatalogKeyCommand(TSessionCore& core);
TActionResult ImportCatalogKeyCommand(TSessionCore& core, TCatalogController& catalog);

// The user dialog's OK: the name and the address checked as "config set" checks them (raising
// EConvertError with the reason, nothing changed), then saved.
TActionResult SetCatalogUser(TConfigController& config, const std::string& name,
                             const std::string& email);

}  // namespace zentrix
