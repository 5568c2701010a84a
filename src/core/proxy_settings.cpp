/*
 * Moves proxy settings into the dialog's model on opening and back on OK. OpenProxyDialog maps the
 * stored mode byte to an option and pulls the port into 1..65535. ApplyProxyDialog checks the
 * three text fields before assigning anything, so a refusal leaves the settings unchanged, then
 * copies the fields and sets the mode.
 */
#include "core/proxy_settings.h"

#include <algorithm>

#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

TProxyDialogModel OpenProxyDialog(const TProxy& proxy) {
    TProxyDialogModel m;
    m.option = proxy.Mode == 1   ? TProxyMode::Auto
               : proxy.Mode == 2 ? TProxyMode::Manual
                                 : TProxyMode::None;
    m.server = proxy.Server;
    // A stored port 0, which the automatic option writes, opens as 1.
    m.port = std::clamp(proxy.Port, kProxyPortMin, kProxyPortMax);
    m.username = proxy.Username;
    m.password = proxy.Password;
    return m;
}

void ApplyProxyDialog(const TProxyDialogModel& model, TProxy& proxy) {
    RequireNoControlChars("Имя или адрес сервера", model.server);
    RequireNoControlChars("Имя пользователя", model.username);
    RequireNoControlChars("Пароль", model.password);
    proxy.Server = Trim(model.server);
    proxy.Port = model.port;
    proxy.Username = model.username;
    proxy.Password = model.password;
    // Marks the settings as not yet saved.
    proxy.Saved = false;
    switch (model.option) {
        case TProxyMode::Manual:
            proxy.Mode = 2;
            break;
        case TProxyMode::None:
            proxy.Mode = 0;
            break;
        case TProxyMode::Auto:
            proxy.Mode = 1;
            proxy.Server.clear();
            proxy.Username.clear();
            proxy.Password.clear();
            proxy.Port = 0;
            break;
    }
}

}  // namespace zentrix
