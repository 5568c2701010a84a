#pragma once

#include <string>
#include <string_view>

namespace zentrix::server {

// An author's name as names are compared, so that a look-alike counts as the same name: Unicode
// NFKC, invisible and space-like characters dropped, Latin letters that look Cyrillic taken as
// those Cyrillic letters, then case folded. "Анна" with a Latin "A", a no-break space or a soft
// hyphen gives the key of "Анна".
std::string NameKey(std::string_view name);

}  // namespace zentrix::server
