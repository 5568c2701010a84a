#pragma once

#include <string>

#include "server/service_routes.h"

namespace zentrix::fuzz {

// The fields of a form body as zentrix-server receives them: the body read whole and decoded by
// the service's own form reading, whose fields the route handlers are given.
inline server::TFormFields DecodeForm(const std::string& body) {
    return server::ParseForm(body);
}

}  // namespace zentrix::fuzz
