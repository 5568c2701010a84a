/*
 * Answers the client's form posts. ParseForm turns a body into a multimap of decoded fields.
 * HandleServiceRequest picks a handler by request path from a fixed table and wraps the fields and
 * client address in a TForm. Each handler reads and bounds its fields through TForm, calls the
 * catalog store and builds reply rows. Text fields arrive in a single-byte code page and become
 * UTF-8 only after their length checks. Titles, descriptions and bodies go back in Base64.
 * Refusals travel as ERefused, and every exception is caught, so a request ends in rows or in one
 * error reply.
 */
#include "server/service_routes.h"

#include <cstdio>
#include <functional>

#include "server/service_reply.h"
#include "util/account_key.h"
#include "util/base64.h"
#include "util/catalog_limits.h"
#include "util/cp1251.h"
#include "util/service_text.h"
#include "util/strings.h"

namespace zentrix::server {

namespace {

// Holds references to one request's fields and address, not copies, so it must not outlive them;
// HandleServiceRequest builds one for a single handler call.
class TForm {
  public:
    TForm(const TFormFields& fields, const std::string& address)
        : fields_(fields), address_(address) {}

    // The raw value; a missing field is empty. `limit` bounds the bytes as received.
    std::string Raw(const char* name, size_t limit) const {
        // When a name appears more than once, multimap find may return any of those entries.
        const auto it = fields_.find(name);
        if (it == fields_.end()) return {};
        // The byte limit is checked before any unescaping or conversion, so an oversized field is
        // refused without further work.
        if (it->second.size() > limit) TooLong(name);
        return it->second;
    }
    // A text the client escaped, as UTF-8, at most `limit` characters once unescaped.
    std::string Escaped(const char* name, size_t limit) const {
        // An escape doubles a character at most.
        return Checked(name, UnescapeServiceText(Raw(name, 2 * limit)), limit);
    }
    // A single-byte text sent as it is, as UTF-8.
    std::string Unescaped(const char* name, size_t limit) const {
        // Unescaped bytes are counted once, so the raw limit and the character limit are the same
        // number.
        return Checked(name, Raw(name, limit), limit);
    }
    // A text that goes back in a plain reply element: no marks, no control characters.
    std::string Plain(const char* name, size_t limit, bool escaped) const {
        // The check runs on the UTF-8 text. Multi-byte sequences have only bytes of 128 and above,
        // so the unsigned test catches just ASCII controls.
        std::string text = escaped ? Escaped(name, limit) : Unescaped(name, limit);
        for (char c : text)
            if (c == '<' || c == '>' || (static_cast<unsigned char>(c) < 32))
                throw ERefused(std::string("Недопустимые символы в поле \"") + name + "\"");
        return text;
    }
    int64_t Int(const char* name) const {
        // Every integer field is read through Raw with a 32-byte cap and trimmed before parsing; a
        // value that does not parse refuses the request with the field's name.
        const auto value = TryStrToInt64(Trim(Raw(name, 32)));
        if (!value) throw ERefused(std::string("Неверное значение поля \"") + name + "\"");
        return *value;
    }
    TCaller Caller() const {
        TCaller c;
        // Name and mail are escaped text, while the application and computer fields come as raw
        // single-byte text; all must pass the plain-text check.
        c.name = Plain("cl_name", kCatalogAuthorMax, true);
        c.mail = Plain("cl_mail", kCatalogMailMax, true);
        c.appId = Plain("appid", kCatalogAuthorMax, false);
        c.appVersion = Plain("appver", kCatalogAuthorMax, false);
        c.computerId = Plain("hwdid", kCatalogAuthorMax, false);
        const auto it = fields_.find("cl_lcid");
        // The locale field is read leniently: a missing value gives 0, and a bad one takes the 0
        // default rather than refusing the request as Int would.
        c.lcid = it == fields_.end() ? 0 : StrToIntDef(Trim(it->second), 0);
        // The key may take twice kAccountKeyLength bytes before trimming, and is stored
        // lower-cased.
        c.key = LowerCase(Trim(Raw("cl_key", 2 * kAccountKeyLength)));
        c.address = address_;
        return c;
    }

  private:
    [[noreturn]] static void TooLong(const char* name) {
        throw ERefused(std::string("Слишком длинное значение поля \"") + name + "\"");
    }
    // The single-byte text is one byte a character.
    static std::string Checked(const char* name, const std::string& text, size_t limit) {
        // Length is tested before conversion because the single-byte text has one byte per
        // character, while its UTF-8 form may be longer.
        if (text.size() > limit) TooLong(name);
        return Cp1251ToUtf8(text);
    }

    const TFormFields& fields_;
    const std::string& address_;
};

// What a listing says instead of another user's address: no address at all, and not empty, which
// would read as an entry without an owner.
constexpr const char* kHiddenAddress = "(скрыт)";

std::string Rating(double value) {
    char buffer[32];
    // Three decimals, so 4.25 is sent as "4.250"; snprintf truncates rather than writing past the
    // buffer.
    std::snprintf(buffer, sizeof buffer, "%.3f", value);
    return buffer;
}

std::string ListScripts(TCatalogStore& store, const TForm& form) {
    // Only -1 through 6 are accepted and cast straight to TScriptFilter; anything else is refused
    // before the caller is read.
    const int64_t filter = form.Int("fltid");
    if (filter < -1 || filter > 6) throw ERefused("Неизвестный фильтр каталога");
    const TCaller caller = form.Caller();
    std::vector<TReplyRow> rows;
    for (const auto& e : store.ListScripts(static_cast<TScriptFilter>(filter), caller)) {
        TReplyRow r;
        r.Add("id", e.id).Add("app_name", e.appName).Add("app_ver", e.appVersion);
        // No author's address goes out: the asking user gets their own on their own entries,
        // which is what a client compares to tell them.
        r.Add("app_guid", e.appGuid).Add("key_cl_name", e.author);
        r.Add("key_cl_mail", e.mine ? caller.mail : kHiddenAddress);
        r.Add("key_cl_lcid", e.lcid).Add("uniapps", e.universal ? 1 : 0);
        r.Add("publics", e.isPublic ? 1 : 0).Add("created", e.created);
        r.Add("rating_avg", Rating(e.ratingAvg)).Add("rating_cnt", e.ratingCount);
        r.Add("rating_you", e.myRating).Add("downloads", e.downloads);
        // Base64 lets any text, markup characters included, travel inside the reply element.
        r.Add("last_download", e.lastDownload).Add("title", Base64Encode(e.title));
        r.Add("descr", Base64Encode(e.descr));
        rows.push_back(std::move(r));
    }
    return ReplyText(rows);
}

std::string GetScript(TCatalogStore& store, const TForm& form) {
    const auto script = store.DownloadScript(form.Int("scr_id"), form.Caller());
    // An empty result from the store becomes a refusal rather than an empty script.
    if (!script) throw ERefused("Сценарий не найден в каталоге");
    return ReplyText({TReplyRow().Add("script", Base64Encode(*script))});
}

std::string SetRate(TCatalogStore& store, const TForm& form) {
    const int64_t value = form.Int("rate_value");
    // Ratings from -1 through 5 are passed on; what each value means is up to RateScript.
    if (value < -1 || value > 5) throw ERefused("Недопустимая оценка");
    store.RateScript(form.Int("scr_id"), static_cast<int>(value),
                     form.Escaped("rate_notes", kCatalogNotesMax), form.Caller());
    return ReplyText({TReplyRow().Add("res_code", 0)});
}

std::string CheckTitle(TCatalogStore& store, const TForm& form) {
    // Clients of the original protocol send neither the account nor the entry's visibility.
    const bool isPublic = form.Raw("scr_publics", 32).empty() || form.Int("scr_publics") > 0;
    const bool free = store.IsTitleFree(
        form.Int("scr_id"), form.Escaped("scr_title", kCatalogTitleMax), form.Caller(), isPublic);
    return ReplyText({TReplyRow().Add("ret_code", free ? 0 : 1)});
}

std::string PutScript(TCatalogStore& store, const TForm& form) {
    const int64_t mode = form.Int("del_mode");
    const TCaller caller = form.Caller();
    // del_mode 1 removes the entry named by scr_id and replies id 0, and 0 stores the entry; any
    // other value is refused.
    if (mode == 1) {
        store.RemoveScript(form.Int("scr_id"), caller);
        return ReplyText({TReplyRow().Add("id_scripts", 0)});
    }
    if (mode != 0) throw ERefused("Неверное значение поля \"del_mode\"");
    TScriptPut put;
    put.id = form.Int("scr_id");
    // Any value above 0 sets a flag; title, description and body are each bounded in characters
    // after unescaping.
    put.universal = form.Int("scr_uniapps") > 0;
    put.isPublic = form.Int("scr_publics") > 0;
    put.title = form.Escaped("scr_title", kCatalogTitleMax);
    put.descr = form.Escaped("scr_descr", kCatalogDescrMax);
    put.script = form.Escaped("scr_script", kCatalogBodyMax);
    return ReplyText({TReplyRow().Add("id_scripts", store.PutScript(put, caller))});
}

std::string GetRates(TCatalogStore& store, const TForm& form) {
    std::vector<TReplyRow> rows;
    for (const auto& r : store.ScriptRates(form.Int("scr_id"), form.Caller())) {
        TReplyRow row;
        row.Add("key_cl_name", r.name).Add("rate", r.rate).Add("created", r.created);
        row.Add("app_name", r.appName).Add("app_ver", r.appVersion);
        // A comment may hold anything; its marks would end the element early.
        std::string notes;
        // Only the angle brackets change, so "<b>" reads "(b)"; notes are not Base64-encoded.
        for (char c : r.notes) notes += c == '<' ? '(' : c == '>' ? ')' : c;
        row.Add("notes", notes);
        rows.push_back(std::move(row));
    }
    return ReplyText(rows);
}

std::string ListSystems(TCatalogStore& store, const TForm& form) {
    const TCaller caller = form.Caller();
    std::vector<TReplyRow> rows;
    for (const auto& e : store.ListSystems(caller)) {
        TReplyRow r;
        r.Add("id", e.id).Add("nums", e.nums).Add("olap", e.olap).Add("csize", e.csize);
        r.Add("title", Base64Encode(e.title)).Add("descr", Base64Encode(e.descr));
        r.Add("author", e.author).Add("cl_mail", e.mine ? caller.mail : kHiddenAddress);
        r.Add("url", e.url);
        r.Add("created", e.created).Add("last_download", e.lastDownload);
        r.Add("downloads", e.downloads);
        rows.push_back(std::move(r));
    }
    return ReplyText(rows);
}

std::string GetSystem(TCatalogStore& store, const TForm& form) {
    // Unlike GetScript, this download passes no caller to the store.
    const auto clist = store.DownloadSystem(form.Int("sys_id"));
    if (!clist) throw ERefused("Система не найдена в каталоге");
    return ReplyText({TReplyRow().Add("clist", Base64Encode(*clist))});
}

std::string PutSystem(TCatalogStore& store, const TForm& form) {
    const int64_t mode = form.Int("del_mode");
    const TCaller caller = form.Caller();
    if (mode == 1) {
        store.RemoveSystem(form.Int("sys_id"), caller);
        return ReplyText({TReplyRow().Add("id_systems", 0)});
    }
    if (mode != 0) throw ERefused("Неверное значение поля \"del_mode\"");
    TSystemPut put;
    put.id = form.Int("sys_id");
    put.nums = static_cast<int>(form.Int("nums"));
    put.clen = static_cast<int>(form.Int("clen"));
    put.olap = static_cast<int>(form.Int("olap"));
    put.csize = static_cast<int>(form.Int("csize"));
    put.title = form.Escaped("title", kCatalogTitleMax);
    put.descr = form.Escaped("descr", kCatalogDescrMax);
    put.url = form.Plain("url", kCatalogUrlMax, false);
    // Base64 of the escaped text: four characters for three bytes, an escape doubling a byte.
    const auto clist = Base64Decode(form.Raw("clist", (2 * kCatalogBodyMax + 2) / 3 * 4));
    if (!clist) throw ERefused("Неверное значение поля \"clist\"");
    // Decoding, unescaping and the length test run in that order, so the limit counts characters
    // after unescaping, as Escaped does.
    const std::string text = UnescapeServiceText(*clist);
    if (text.size() > kCatalogBodyMax) throw ERefused("Слишком длинное значение поля \"clist\"");
    put.clist = Cp1251ToUtf8(text);
    return ReplyText({TReplyRow().Add("id_systems", store.PutSystem(put, caller))});
}

std::string ClaimEntries(TCatalogStore& store, const TForm& form) {
    // The claim code is read raw with a 64-byte cap; the number of entries the store moved goes
    // back as "claimed".
    const int64_t moved = store.ClaimEntries(form.Raw("claim_code", 64), form.Caller());
    return ReplyText({TReplyRow().Add("claimed", moved)});
}

std::string MoveAccount(TCatalogStore& store, const TForm& form) {
    const bool moved =
        store.MoveAccount(form.Raw("cl_oldkey", 2 * kAccountKeyLength), form.Caller());
    return ReplyText({TReplyRow().Add("moved", moved ? 1 : 0)});
}

using THandler = std::function<std::string(TCatalogStore&, const TForm&)>;

// The table is built once on first use; std::less<> lets find take the string_view path without
// making a std::string.
const std::map<std::string, THandler, std::less<>>& Handlers() {
    static const std::map<std::string, THandler, std::less<>> handlers = {
        {"/scripts/scr_getlist.php", ListScripts}, {"/scripts/scr_getdata.php", GetScript},
        {"/scripts/scr_setrate.php", SetRate},     {"/scripts/scr_chktitle.php", CheckTitle},
        {"/scripts/scr_putscript.php", PutScript}, {"/scripts/scr_getrates.php", GetRates},
        {"/scripts/sys_getlist.php", ListSystems}, {"/scripts/sys_getdata.php", GetSystem},
        {"/scripts/sys_putdata.php", PutSystem},   {"/scripts/acc_claim.php", ClaimEntries},
        {"/scripts/acc_rekey.php", MoveAccount},
    };
    return handlers;
}

}  // namespace

TFormFields ParseForm(std::string_view body) {
    TFormFields fields;
    // Each pair splits at its first "=". A pair without one becomes a field with an empty value.
    // Name and value are decoded separately, so an encoded "=" or "&" stays inside them.
    for (const auto& pair : SplitAny(body, "&")) {
        const size_t eq = pair.find('=');
        // Repeated names are kept as separate multimap entries.
        fields.emplace(FormDecode(pair.substr(0, eq)),
                       eq == std::string::npos ? std::string() : FormDecode(pair.substr(eq + 1)));
    }
    return fields;
}

const std::vector<std::string>& ServicePaths() {
    // Paths come out in the map's sorted order, not in the order the table lists them.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> p;
        for (const auto& [path, handler] : Handlers()) p.push_back(path);
        return p;
    }();
    return paths;
}

std::string HandleServiceRequest(TCatalogStore& store, std::string_view path,
                                 const TFormFields& fields, const std::string& address) {
    try {
        const auto it = Handlers().find(path);
        if (it == Handlers().end()) return ErrorReply("Неизвестный запрос");
        return it->second(store, TForm(fields, address));
    } catch (const ERefused& e) {
        // A refusal's message goes back unchanged, while any other exception gets a server-error
        // prefix.
        return ErrorReply(e.what());
    } catch (const std::exception& e) {
        return ErrorReply(std::string("Ошибка сервера: ") + e.what());
    }
}

}  // namespace zentrix::server
