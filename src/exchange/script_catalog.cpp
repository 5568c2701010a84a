/*
 * Client side of a script-catalog web service: each operation posts form fields to one of the
 * service's PHP endpoints through PostService and reads the reply row by row with ReplyRows and
 * the element readers. Operations that fetch data are split into a network call and a Parse*
 * function that takes the reply text alone and needs no network. Saving and removing share one
 * endpoint and differ in del_mode. The file also builds what the catalog shows: filter names,
 * column headers and row texts.
 */
#include "exchange/script_catalog.h"

#include <charconv>

#include "exchange/update_description.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// Every line, including the last, ends with CRLF; an empty list gives an empty text.
std::string JoinedLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    return text;
}

// Identity fields go after the request's own fields; the vector is taken by value, extended and
// returned.
std::vector<std::string> WithIdentity(std::vector<std::string> fields,
                                      const TServiceIdentity& identity, int lcid) {
    for (auto& f : IdentityFields(identity, lcid)) fields.push_back(std::move(f));
    return fields;
}

// The "scr_putscript" fields; the scenario text only when saving.
std::vector<std::string> PutFields(const TServiceIdentity& identity, const TScriptData& data,
                                   const std::string* script) {
    // del_mode is 1 exactly when no script is given, which turns the save request into a removal
    // of data.Id. The scenario text, when present, goes right after the description.
    std::vector<std::string> fields = {
        IntField("del_mode", script ? 0 : 1),
        IntField("scr_id", data.Id),
        IntField("scr_uniapps", data.Universal ? 1 : 0),
        IntField("scr_publics", data.Public ? 1 : 0),
        EscapedField("scr_title", data.Title),
        EscapedField("scr_descr", data.Descr),
    };
    if (script) fields.push_back(EscapedField("scr_script", *script));
    fields.push_back(PlainField("appid", identity.appId));
    fields.push_back(PlainField("appver", identity.appVersion));
    fields.push_back(PlainField("hwdid", identity.computerId));
    fields.push_back(EscapedField("cl_name", data.Author));
    fields.push_back(EscapedField("cl_mail", identity.userEmail));
    fields.push_back(IntField("cl_lcid", data.Lcid));
    fields.push_back(AccountKeyField(identity));
    return fields;
}

// The id comes from the last row, so with rows holding 12 and 15 the result is 15; a reply with no
// rows gives -1.
int32_t LastId(const std::string& reply) {
    int32_t id = -1;
    for (const auto& row : ReplyRows(reply)) id = IntElement(row, "id_scripts");
    return id;
}

}  // namespace

TScriptData ScriptDataOf(const TScriptInfo& e) {
    return {e.Id, e.Author, e.Lcid, e.Universal, e.Public, e.Title, e.Descr};
}

// Copies every field of the data except Id, so the entry keeps its own Id.
void ApplyScriptData(const TScriptData& d, TScriptInfo& e) {
    e.Author = d.Author;
    e.Lcid = d.Lcid;
    e.Universal = d.Universal;
    e.Public = d.Public;
    e.Title = d.Title;
    e.Descr = d.Descr;
}

const std::vector<std::string>& CatalogFilterNames() {
    static const std::vector<std::string> names = {
        "Скрытые",
        "Все, включая скрытые",
        "Все, кроме скрытых (по умолчанию)",
        "Только мои",
        "Только публичные",
        "С моими оценками",
        "Без моих оценок",
        "Новые (24 часа с момента публикации)",
    };
    return names;
}

// Keeps digits and '-', maps both ',' and '.' to '.', and drops everything else. Example: "4,5 "
// becomes "4.5", which is 4.5. "n/a" has no digit and gives 0. "1.2.3" parses only "1.2", leaves
// text over, and so gives 0.
long double LenientRating(std::string_view text) {
    std::string kept;
    for (char c : text)
        if (c == '-' || (c >= '0' && c <= '9'))
            kept += c;
        else if (c == '.' || c == ',')
            kept += '.';
    if (kept.find_first_of("0123456789") == std::string::npos) return 0;
    // Not the C library's conversion: its decimal point follows the user's locale.
    long double v = 0;
    const auto [end, error] = std::from_chars(kept.data(), kept.data() + kept.size(), v);
    return error == std::errc() && end == kept.data() + kept.size() ? v : 0;
}

// The parsed rows are appended; list is not cleared first.
void LoadCatalog(const TServiceTarget& target, const TServiceIdentity& identity, int filterId,
                 int lcid, std::vector<TScriptInfo>& list) {
    ParseCatalogReply(PostService(target, "scr_getlist.php",
                                  WithIdentity({IntField("fltid", filterId)}, identity, lcid)),
                      identity, lcid, list);
}

// Rows with no key_cl_lcid take the caller's lcid. Mine needs a non-empty user email that matches
// the author's email without regard to case. Compatible means universal, or the same application
// id without regard to case.
void ParseCatalogReply(std::string_view reply, const TServiceIdentity& identity, int lcid,
                       std::vector<TScriptInfo>& list) {
    for (const auto& row : ReplyRows(reply)) {
        TScriptInfo e;
        e.Id = IntElement(row, "id");
        e.AppName = Element(row, "app_name");
        e.AppVersion = Element(row, "app_ver");
        e.Author = Utf8Element(row, "key_cl_name");
        e.AuthorMail = Utf8Element(row, "key_cl_mail");
        e.Lcid = IntElementDef(row, "key_cl_lcid", lcid);
        e.Universal = IntElementDef(row, "uniapps", 0) > 0;
        e.Public = IntElementDef(row, "publics", 0) > 0;
        e.Created = ServiceDate(Element(row, "created"));
        e.RatingAvg = LenientRating(Element(row, "rating_avg"));
        e.RatingCount = IntElementDef(row, "rating_cnt", 0);
        e.MyRating = IntElementDef(row, "rating_you", 0);
        e.Downloads = IntElementDef(row, "downloads", 0);
        e.LastDownload = ServiceDate(Element(row, "last_download"));
        e.Title = Base64TextElement(row, "title");
        e.Descr = Base64TextElement(row, "descr");
        e.Mine = !identity.userEmail.empty() && SameText(e.AuthorMail, identity.userEmail);
        e.Compatible = e.Universal || SameText(Element(row, "app_guid"), identity.appId);
        e.MineCompatible = e.Mine && e.Compatible;
        list.push_back(std::move(e));
    }
}

bool DownloadScript(const TServiceTarget& target, const TServiceIdentity& identity, int32_t id,
                    std::vector<std::string>& lines) {
    return ParseScriptReply(
        PostService(target, "scr_getdata.php", {IntField("scr_id", id), AccountKeyField(identity)}),
        lines);
}

// Rows that do not start with "<script>" are skipped. The first script row whose decoded text
// splits into at least one line replaces lines and ends the scan. The result only tells whether
// the last row looked at was a script row: an empty script row gives true and leaves lines as they
// were, and a reply with no rows gives false.
bool ParseScriptReply(std::string_view reply, std::vector<std::string>& lines) {
    bool lastWasScript = false;
    for (const auto& row : ReplyRows(reply)) {
        lastWasScript = row.size() >= 8 && SameText(std::string_view(row).substr(0, 8), "<script>");
        if (!lastWasScript) continue;
        std::vector<std::string> read = SplitLines(Base64TextElement(row, "script"));
        if (read.empty()) continue;
        lines = std::move(read);
        break;
    }
    return lastWasScript;
}

// Without a result in the reply this gives false. Otherwise the res_code of the last row decides,
// and a reply with no rows keeps code at -1 and so also throws EServiceRefusal.
bool RateScript(const TServiceTarget& target, const TServiceIdentity& identity, int32_t id,
                int value, int lcid, const std::string& comment) {
    const std::string reply =
        PostService(target, "scr_setrate.php",
                    WithIdentity({IntField("scr_id", id), IntField("rate_value", value),
                                  EscapedField("rate_notes", comment)},
                                 identity, lcid));
    if (!HasResult(reply)) return false;
    int32_t code = -1;
    for (const auto& row : ReplyRows(reply)) code = IntElement(row, "res_code");
    if (code < 0) throw EServiceRefusal(Format("Код возврата: %d", {code}));
    return true;
}

// The title is trimmed before it is sent. Any row with ret_code 0 means the title is free; a reply
// with no rows means it is not.
bool IsTitleFree(const TServiceTarget& target, const TServiceIdentity& identity, int32_t id,
                 const std::string& title, bool isPublic) {
    const std::string reply =
        PostService(target, "scr_chktitle.php",
                    {IntField("scr_id", id), EscapedField("scr_title", Trim(title)),
                     IntField("scr_publics", isPublic ? 1 : 0), AccountKeyField(identity)});
    for (const auto& row : ReplyRows(reply))
        if (IntElement(row, "ret_code") == 0) return true;
    return false;
}

// Returns the id the service reports for the saved script, or -1 when the reply has no row.
int32_t PutScript(const TServiceTarget& target, const TServiceIdentity& identity,
                  const TScriptData& data, const std::vector<std::string>& lines) {
    const std::string script = JoinedLines(lines);
    return LastId(PostService(target, "scr_putscript.php", PutFields(identity, data, &script)));
}

int32_t RemoveScript(const TServiceTarget& target, const TServiceIdentity& identity,
                     const TScriptData& data) {
    return LastId(PostService(target, "scr_putscript.php", PutFields(identity, data, nullptr)));
}

std::vector<TScriptRate> LoadScriptRates(const TServiceTarget& target,
                                         const TServiceIdentity& identity, int32_t id) {
    return ParseRatesReply(PostService(target, "scr_getrates.php",
                                       {IntField("scr_id", id), AccountKeyField(identity)}));
}

// One entry per row, in reply order; the rating is kept as the text the service sent.
std::vector<TScriptRate> ParseRatesReply(std::string_view reply) {
    std::vector<TScriptRate> rates;
    for (const auto& row : ReplyRows(reply))
        rates.push_back({Utf8Element(row, "key_cl_name"), Element(row, "rate"),
                         ServiceDate(Element(row, "created")), Element(row, "app_name"),
                         Element(row, "app_ver"), Utf8Element(row, "notes")});
    return rates;
}

const std::vector<std::string>& CatalogColumns() {
    static const std::vector<std::string> columns = {
        "Тип",     "Название", "Автор",       "Программа", "Версия",    "Язык",       "Создан",
        "Рейтинг", "Оценок",   "Ваша оценка", "Загрузок",  "Последняя", "Комментарии"};
    return columns;
}

// A time of zero or less means no date and gives an empty cell; otherwise the time is shown as
// zero-padded "YYYY-MM-DD hh:mm:ss".
std::string CatalogDateText(TDateTime t) {
    if (t <= 0) return "";
    const TDateParts p = DecodeDateTime(t);
    return Format("%.4d-%.2d-%.2d %.2d:%.2d:%.2d",
                  {p.year, p.month, p.day, p.hour, p.minute, p.second});
}

// Gives one text per entry of CatalogColumns, in the same order, 13 in all. A negative MyRating is
// shown as hidden, zero as an empty cell and any other value as its number.
std::vector<std::string> CatalogRowTexts(const TScriptInfo& e) {
    const std::string my = e.MyRating < 0    ? "Скрытый"
                           : e.MyRating == 0 ? ""
                                             : std::to_string(e.MyRating);
    return {e.Mine ? "Мой" : "Общий",
            e.Title,
            e.Author,
            e.Universal ? "Универсальный" : e.AppName,
            e.AppVersion,
            LanguageAbbreviation(e.Lcid),
            CatalogDateText(e.Created),
            Format("%.3n", {e.RatingAvg}),
            std::to_string(e.RatingCount),
            my,
            std::to_string(e.Downloads),
            CatalogDateText(e.LastDownload),
            e.Descr};
}

}  // namespace zentrix
