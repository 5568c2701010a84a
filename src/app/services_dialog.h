#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/config_data.h"
#include "exchange/http_client.h"
#include "exchange/service_protocol.h"

namespace zentrix {

// The window's dialog of the online services: "Файл" → "Online-службы...".
inline constexpr const char* kServicesDialogTitle = "Online-службы";
inline constexpr const char* kServicesDialogPlace = "Файл → Online-службы...";

// The dialog's fields in its order.
enum class TServiceField { Site, Catalog, Update, CaFile };

// The dialog without its widgets: the four fields as typed, the checks of OK and what
// "Проверить" found.
class TServicesDialogModel {
  public:
    explicit TServicesDialogModel(const TServiceSettings& services);

    std::string& Field(TServiceField field);
    const std::string& Field(TServiceField field) const;

    // OK: the message of the first field that cannot be kept, with the field to focus.
    struct TProblem {
        TServiceField field;
        std::string message;
    };
    std::optional<TProblem> Check() const;
    // The fields trimmed into the settings it was opened with (the proxy list's address stays).
    TServiceSettings Result() const;

  private:
    TServiceSettings opened_;
    std::string site_, catalog_, update_, caFile_;
};

// What "Проверить" does with one address; the real requests unless a test replaces them.
struct TServiceProbes {
    // The body at a web address (a failure raises).
    std::function<std::string(const std::string& url, const THttpOptions& options)> get;
    // The number of systems the catalog lists (a failure raises).
    std::function<int(const TServiceTarget& target)> catalogSystems;
};
TServiceProbes RealServiceProbes(TServiceIdentity identity);

// One line per service, in the dialog's order, in Russian: not set, what answered, or why not.
std::vector<std::string> CheckServices(const TServiceSettings& services,
                                       const TServiceProbes& probes);

}  // namespace zentrix
