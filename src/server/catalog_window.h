#pragma once

#include "server/catalog_store.h"

namespace zentrix::server {

// Refuses a window outside its bounds.
void CheckWindow(const TListWindow& window);
// Ends a listing's statement, whose entries are `s` and whose conditions came before: the
// search's condition, then (unless counting) the order and the page.
void AddWindow(TSqlText& sql, const TListWindow& window, const char* order, bool counting);
// The number the statement counts.
int64_t CountRows(TDatabase& db, const TSqlText& sql);

}  // namespace zentrix::server
