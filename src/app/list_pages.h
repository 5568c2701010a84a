#pragma once

#include <unordered_set>
#include <vector>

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

}  // namespace zentrix
