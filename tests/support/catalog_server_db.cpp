// The catalog server's database seen from the tests: apart, so that the window's tests, which
// start the server but never open its database, need no SQLite.
#include <cstdio>

#include "server/sqlite_db.h"
#include "support/catalog_server.h"

namespace zentrix::test {

int64_t TCatalogServer::AddOldEntry(const std::string& title, const std::string& mail,
                                    bool isPublic) {
    server::TSqliteDb db(dbFile_);
    auto q = db.Prepare(
        "INSERT INTO scripts (title, title_key, descr, script, author, author_mail, mail_key, "
        "lcid, app_name, app_ver, app_guid, universal, public, created) VALUES (?1, ?2, '', "
        "'FULL:0#RAND| | | | | | | |', 'ann', ?3, ?3, 1049, 'Zentrix_8x20', '1', "
        "'Zentrix_8x20', 0, ?4, '2024-01-01 00:00:00')");
    q.Bind(1, title).Bind(2, isPublic ? title : "mail " + mail + "\n" + title);
    q.Bind(3, mail).Bind(4, isPublic ? 1 : 0).Run();
    return db.LastInsertId();
}

std::string TCatalogServer::ClaimCode(const std::string& mail) const {
    const std::string command =
        std::string(ZENTRIX_SERVER_PROGRAM) + " --db " + dbFile_ + " claim " + mail;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return "";
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    if (pclose(pipe) != 0) return "";
    const size_t at = out.find(": ");
    return at == std::string::npos ? "" : out.substr(at + 2, out.find('\n') - at - 2);
}

}  // namespace zentrix::test
