#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "server/sqlite_db.h"
#include "util/errors.h"

namespace zentrix::server {

// A request the catalog refuses; the text goes back in the reply's error element.
class ERefused : public EZentrix {
  public:
    using EZentrix::EZentrix;
};

// Who sends a request. Users are told apart by their account: the secret key the client sends
// (the store keeps only its hash). A caller without a key reads public entries only.
struct TCaller {
    std::string name, mail;
    std::string appId, appVersion, computerId;
    int lcid = 0;
    std::string key;
};

// The listing filters the client sends.
enum class TScriptFilter {
    Hidden = -1,
    All = 0,
    NotHidden = 1,
    Mine = 2,
    Public = 3,
    RatedByMe = 4,
    NotRatedByMe = 5,
    New = 6,
};

struct TScriptEntry {
    int64_t id = 0;
    std::string title, descr, author;
    int lcid = 0;
    std::string appName, appVersion, appGuid;
    bool universal = false, isPublic = true;
    std::string created, lastDownload;  // "yyyy-mm-dd hh:nn:ss" UTC; empty: none
    int64_t downloads = 0;
    double ratingAvg = 0;
    int64_t ratingCount = 0;
    int myRating = 0;   // the caller's: 0 none, 1..5, -1 hidden
    bool mine = false;  // the caller's account published it
};

// What a publication sends; id <= 0 makes a new entry.
struct TScriptPut {
    int64_t id = -1;
    std::string title, descr, script;
    bool universal = false, isPublic = true;
};

struct TRateEntry {
    std::string name;
    int rate = 0;
    std::string created, appName, appVersion, notes;
};

struct TSystemEntry {
    int64_t id = 0;
    int nums = 0, olap = 0, csize = 0;
    std::string title, descr, author, url, created, lastDownload;
    int64_t downloads = 0;
    bool mine = false;  // the caller's account published it
};

struct TSystemPut {
    int64_t id = -1;
    int nums = 0, clen = 8, olap = 0, csize = 0;
    std::string title, descr, url, clist;
};

// The catalog's storage and its rules: only the author's account replaces or deletes an entry,
// titles are unique (letters compared without regard to case, blanks around them trimmed), one
// rating per account and entry, a hidden entry stays out of that account's lists, a private one
// and its ratings reach only its author. An account's first publication binds the name and the
// e-mail address it used to it (trust on first use): no other account may publish or rate under
// them. Every call is one transaction; calls from many threads are serialised.
class TCatalogStore {
  public:
    // The clock gives the current UTC time as "yyyy-mm-dd hh:nn:ss".
    using TClock = std::function<std::string()>;
    explicit TCatalogStore(const std::string& fileName, TClock clock = {});

    std::vector<TScriptEntry> ListScripts(TScriptFilter filter, const TCaller& caller);
    // The scenario text; counts the download. Nothing for an unknown or private entry of another.
    std::optional<std::string> DownloadScript(int64_t id, const TCaller& caller);
    bool IsTitleFree(int64_t id, const std::string& title);
    // The entry's id.
    int64_t PutScript(const TScriptPut& put, const TCaller& caller);
    void RemoveScript(int64_t id, const TCaller& caller);
    // -1 hides, 0 takes the caller's rating back, 1..5 rates.
    void RateScript(int64_t id, int value, const std::string& notes, const TCaller& caller);
    // Refused for an unknown entry and for another's private one.
    std::vector<TRateEntry> ScriptRates(int64_t id, const TCaller& caller);

    std::vector<TSystemEntry> ListSystems(const TCaller& caller);
    // The combination list; counts the download.
    std::optional<std::string> DownloadSystem(int64_t id);
    int64_t PutSystem(const TSystemPut& put, const TCaller& caller);
    void RemoveSystem(int64_t id, const TCaller& caller);

    // A consistency check for tests and start-up: every rating and hide belongs to an entry,
    // values in range, counters not negative.
    bool IsConsistent();

  private:
    std::string NowText() const;
    // The caller's account id; 0 without a key. A key seen for the first time makes an account
    // when `create`, else it counts as none. A key of the wrong form is refused.
    int64_t AccountOf(const TCaller& caller, bool create);
    // The same, refusing a caller without a key.
    int64_t NeedAccount(const TCaller& caller);
    // Binds the caller's address (and, when `publishing`, the name) to the account unless
    // another account holds them, which refuses a publication; entries published under that
    // address before accounts existed become the account's.
    void ClaimIdentity(int64_t account, const TCaller& caller, bool publishing);
    // Refuses a name that another account holds.
    void CheckName(int64_t account, const std::string& name);
    void CheckOwner(const char* table, int64_t id, int64_t account, const char* notFound);
    // The entry exists and the account may see it (public, or its own).
    bool ScriptVisible(int64_t id, int64_t account);

    std::mutex mutex_;
    TSqliteDb db_;
    TClock clock_;
};

// An address or a name as compared: trimmed, letters in lower case.
std::string MailKey(const std::string& mail);
// How the store keeps an account key: its SHA-256 in hexadecimal.
std::string AccountKeyHash(const std::string& key);
// Refuses a caller without an e-mail address: users are known by it.
void NeedMail(const TCaller& caller);
// The current UTC time as "yyyy-mm-dd hh:nn:ss".
std::string UtcNowText();

}  // namespace zentrix::server
