#pragma once

#include <string>
#include <string_view>

namespace zentrix::server {

// What the catalog's SQL names alike and the engines differently.
struct TSqlWords {
    std::string_view serial;  // "{serial}": an auto-numbered key column
    std::string_view rowid;   // "{rowid}": a row's place, in the order rows were written
};
std::string ExpandSql(std::string_view sql, const TSqlWords& words);
// Values named ?N become $N (PostgreSQL's way), outside quoted texts and names.
std::string DollarPlaceholders(std::string_view sql);

}  // namespace zentrix::server
