#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "exchange/service_protocol.h"

namespace zentrix {

// Appends the rows of a further page of a listing, leaving out those already there by their id:
// entries published or deleted between two pages shift the later ones.
template <class TRow, class TIdOf>
void AppendNew(std::vector<TRow>& rows, std::vector<TRow> more, TIdOf idOf) {
    std::unordered_set<decltype(idOf(rows.front()))> ids;
    for (const auto& r : rows) ids.insert(idOf(r));
    for (auto& r : more)
        if (ids.insert(idOf(r)).second) rows.push_back(std::move(r));
}

// The listing has entries after the pages loaded so far (those before `nextPage`): only when it is
// loaded in pages and the service told its total.
inline bool MorePages(const TListRequest& request, int64_t total, int nextPage) {
    return request.page >= 0 && total >= 0 &&
           static_cast<int64_t>(nextPage) * request.pageSize < total;
}

}  // namespace zentrix
