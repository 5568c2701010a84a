#pragma once

#include <exception>
#include <string>

#include "app/ui_port.h"
#include "core/config_data.h"

namespace zentrix {

// The online services a program without a publisher may use: each is off until its address is
// set in SERVICES.
enum class TOnlineService { Site, Update, Catalog };

bool ServiceSet(const TServiceSettings& services, TOnlineService service);
// What a panel shows for a service that is off: that it is off and how to switch it on, there
// (the window's services dialog, or the command line's command).
std::string ServiceOffText(TOnlineService service, TFrontEnd frontEnd);
// Throws the off text as an error when the service's address is not set.
void RequireService(const TServiceSettings& services, TOnlineService service, TFrontEnd frontEnd);
// A failure as one line of the status bar: the fixed text's first line (without its "!") and the
// failure's first line.
std::string FailureLine(const std::string& fixedText, const std::exception& error);

}  // namespace zentrix
