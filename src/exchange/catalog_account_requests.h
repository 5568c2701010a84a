#pragma once

#include <cstdint>
#include <string>

#include "exchange/service_protocol.h"

namespace zentrix {

// Entries published under the user's address before the catalog had accounts become the
// account's with the one-time code the catalog's operator sent to that address. The number of
// entries taken over; a wrong or expired code is a refusal (EServiceRefusal).
int32_t ClaimCatalogEntries(const TServiceTarget& target, const TServiceIdentity& identity,
                            const std::string& code);

// The account a catalog knows by the raw key (programs before per-catalog credentials sent it)
// goes over to the identity's credential. True when the catalog moved it, false when there was
// nothing to move; a catalog without the request refuses.
bool MoveCatalogAccount(const TServiceTarget& target, const TServiceIdentity& identity,
                        const std::string& accountKey);

}  // namespace zentrix
