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
    std::string address;  // the client's network address; empty when not known
};

// What one account or one client address may do, against floods and stuffed ratings.
struct TCatalogRules {
    int newAccountsPerHour = 10;             // per client address
    int uploadsPerMinute = 30;               // publications and replacements per account
    int64_t quotaBytes = int64_t(20) << 20;  // what one account's entries may hold
};

// A one-time code that hands the entries published under an address before accounts existed
// to the account that enters it.
struct TClaimCode {
    std::string code;
    int64_t waiting = 0;  // entries that wait for it
};
inline constexpr int kClaimCodeDays = 7;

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
// public titles are unique among public entries and an author's own, private ones among the
// author's own (letters compared without regard to case, blanks around them trimmed), one rating
// per account and entry and none on one's own, a hidden entry stays out of that account's
// lists, a private one and its ratings reach only its author. An account's first publication
// binds the name it used to it (trust on first use, look-alike names counting as the same): no
// other account may publish or rate under it. An e-mail address binds nothing, so no reply tells
// whether one is known; entries from before accounts stay read-only until their author proves
// the address with a claim code. Every call is one transaction; calls from many threads are
// serialised.
class TCatalogStore {
  public:
    // The clock gives the current UTC time as "yyyy-mm-dd hh:nn:ss".
    using TClock = std::function<std::string()>;
    explicit TCatalogStore(const std::string& fileName, TClock clock = {});
    void SetRules(const TCatalogRules& rules);

    std::vector<TScriptEntry> ListScripts(TScriptFilter filter, const TCaller& caller);
    // The scenario text; counts the download. Nothing for an unknown or private entry of another.
    std::optional<std::string> DownloadScript(int64_t id, const TCaller& caller);
    // Whether the entry `id` (-1: a new one) may take the title, public or not, for the caller.
    bool IsTitleFree(int64_t id, const std::string& title, const TCaller& caller = {},
                     bool isPublic = true);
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

    // A new one-time code for the address; the operator sends it there.
    TClaimCode IssueClaimCode(const std::string& mail);
    // The caller's account takes the entries waiting under the code's address; their number.
    // Refused for an unknown or expired code.
    int64_t ClaimEntries(const std::string& code, const TCaller& caller);
    // The account of the old key goes over to the new one (a client that now sends a credential
    // of its own for this catalog); false when there was nothing to move.
    bool MoveAccount(const std::string& oldKey, const TCaller& caller);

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
    // Binds the name to the account unless another account holds it (or a look-alike), which
    // refuses.
    void ClaimName(int64_t account, const std::string& name);
    // Refuses a name that another account holds.
    void CheckName(int64_t account, const std::string& name);
    // Refuses an upload past the account's rate or quota; `replaced` is the entry it replaces
    // (0: none) in `table`, `bytes` what it will hold. Counts the upload.
    void CheckUpload(int64_t account, const char* table, int64_t replaced, int64_t bytes);
    void Migrate();
    void CheckOwner(const char* table, int64_t id, int64_t account, const char* notFound);
    // The entry exists and the account may see it (public, or its own).
    bool ScriptVisible(int64_t id, int64_t account);

    std::mutex mutex_;
    TSqliteDb db_;
    TClock clock_;
    TCatalogRules rules_;
};

// An address as compared: trimmed, letters in lower case.
std::string MailKey(const std::string& mail);
// The key that keeps titles unique: public entries' among all, private ones' per author.
std::string ScopedTitleKey(const std::string& title, bool isPublic, int64_t owner);
// How the store keeps an account key: its SHA-256 in hexadecimal.
std::string AccountKeyHash(const std::string& key);
// Refuses a caller without an e-mail address: users are known by it.
void NeedMail(const TCaller& caller);
// The current UTC time as "yyyy-mm-dd hh:nn:ss".
std::string UtcNowText();

}  // namespace zentrix::server
