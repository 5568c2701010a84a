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
// The catalog requests' identity with the account's credential for the catalog set in the
// settings (raises when none is set). The first time a key of an older program meets the catalog
// it was sent to, that catalog is asked to move the account over to the credential.
TServiceIdentity AccountIdentity(TSessionCore& core, TConfigController& config);

// The entries published under the user's address before the catalog had accounts become the
// account's, with the code the catalog's operator sent; their number. Raises on a failure.
int32_t ClaimCatalogEntries(TSessionCore& core, TConfigController& config, const std::string& code);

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
