/*
 * Builds the form fields of the catalog service's requests, posts them and reads the replies. The
 * field helpers make "name=value" pieces, and IdentityFields puts together the fields that user
 * requests share. PostService checks the address before anything is sent. ReplyRows cuts a reply
 * into rows and raises on a refusal row; Element and the typed readers built on it read each row.
 * ServiceDate and ServiceDateText convert between the service's UTC text and local TDateTime.
 */
#include "exchange/service_protocol.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <ctime>

#include "exchange/http_helpers.h"
#include "exchange/text_extract.h"
#include "util/account_key.h"
#include "util/base64.h"
#include "util/cp1251.h"
#include "util/format.h"
#include "util/service_text.h"
#include "util/strings.h"

namespace zentrix {

std::string EscapedField(std::string_view name, std::string_view text) {
    // The text goes from UTF-8 to the single-byte code page, is escaped, and is then form-encoded,
    // so the escapes are encoded as well.
    return std::string(name) + "=" + FormEncode(EscapeServiceText(Utf8ToCp1251(text)));
}

std::string PlainField(std::string_view name, std::string_view value) {
    return std::string(name) + "=" + FormEncode(value);
}

std::string IntField(std::string_view name, long long value) {
    return std::string(name) + "=" + std::to_string(value);
}

// The lcid comes from the parameter, not from identity.lcid, so a request can send a language
// other than the interface one.
std::vector<std::string> IdentityFields(const TServiceIdentity& identity, int lcid) {
    return {PlainField("appid", identity.appId),
            PlainField("appver", identity.appVersion),
            PlainField("hwdid", identity.computerId),
            EscapedField("cl_name", identity.userName),
            EscapedField("cl_mail", identity.userEmail),
            IntField("cl_lcid", lcid),
            AccountKeyField(identity)};
}

std::string AccountKeyField(const TServiceIdentity& identity) {
    return PlainField("cl_key", identity.accountKey);
}

std::string CatalogOrigin(std::string_view baseUrl) {
    const std::string url = LowerCase(Trim(baseUrl));
    const size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string::npos) return url;
    const std::string scheme = url.substr(0, schemeEnd);
    std::string host = url.substr(schemeEnd + 3);
    host = host.substr(0, host.find_first_of("/?#"));
    host = host.substr(host.find('@') == std::string::npos ? 0 : host.find('@') + 1);
    const std::string defaultPort = scheme == "https" ? ":443" : scheme == "http" ? ":80" : "";
    if (!defaultPort.empty() && host.size() > defaultPort.size() &&
        host.compare(host.size() - defaultPort.size(), defaultPort.size(), defaultPort) == 0)
        host.resize(host.size() - defaultPort.size());
    return scheme + "://" + host;
}

std::string CatalogCredential(std::string_view accountKey, std::string_view baseUrl) {
    const std::string origin = CatalogOrigin(baseUrl);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // SHA-256 fills 32 bytes of the digest, and LowerHex turns them into 64 digits. A failing HMAC
    // raises instead of returning an empty credential.
    if (!HMAC(EVP_sha256(), accountKey.data(), static_cast<int>(accountKey.size()),
              reinterpret_cast<const unsigned char*>(origin.data()), origin.size(), digest, &size))
        throw EZentrix("HMAC-SHA256 failed");
    return LowerHex(digest, size);
}

std::string PostService(const TServiceTarget& target, std::string_view script,
                        const std::vector<std::string>& fields) {
    // Trailing slashes are removed so that the join with "/scripts/" leaves a single slash.
    std::string base = target.baseUrl;
    while (!base.empty() && base.back() == '/') base.pop_back();
    // This is a copy, so the target's own options are not changed.
    THttpOptions options = target.options;
    if (IsHttpsUrl(base))
        options.httpsOnly = true;
    else if (IsLoopbackHttpUrl(base))
        options.redirectHttpsOnly = true;
    else
        throw EHttpError(Format(
            "Адрес каталога не защищен: ожидался адрес https:// (http:// допускается только для "
            "сервера на этом компьютере): %s",
            {target.baseUrl}));
    return HttpPostForm(base + "/scripts/" + std::string(script), fields, true, options);
}

// Only ASCII letters are lowered, which is enough for the search to find "<RESULT>" as well.
bool HasResult(std::string_view reply) {
    std::string lower(reply);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower.find("<result>") != std::string::npos;
}

std::vector<std::string> ReplyRows(std::string_view reply) {
    std::string result = ExtractBetween(reply, "<result>", "</result>", TMissingEnd::Raise);
    std::vector<std::string> rows;
    while (true) {
        // CutBetween removes each row from result, so the next call finds the following row. The
        // first empty cut ends the loop.
        std::string row = CutBetween(result, "<row>", "</row>", TMissingEnd::Raise);
        if (row.empty()) break;
        const std::string error = ExtractBetween(row, "<error>", "</error>", TMissingEnd::Raise);
        if (!error.empty()) throw EServiceRefusal(error);
        rows.push_back(std::move(row));
    }
    return rows;
}

std::string Element(std::string_view row, std::string_view name) {
    const std::string open = "<" + std::string(name) + ">";
    const std::string close = "</" + std::string(name) + ">";
    return ExtractBetween(row, open, close, TMissingEnd::Raise);
}

int32_t IntElement(std::string_view row, std::string_view name) {
    const std::string text = Element(row, name);
    const auto value = TryStrToInt(text);
    if (!value)
        throw EConvertError(
            Format("Неверное целое значение \"%s\" элемента <%s>", {text, std::string(name)}));
    return *value;
}

int32_t IntElementDef(std::string_view row, std::string_view name, int32_t fallback) {
    return TryStrToInt(Element(row, name)).value_or(fallback);
}

std::string Base64TextElement(std::string_view row, std::string_view name) {
    const auto bytes = Base64Decode(Element(row, name));
    if (!bytes) throw EConvertError(Format("Неверное значение элемента <%s>", {std::string(name)}));
    return IsValidUtf8(*bytes) ? *bytes : Cp1251ToUtf8(*bytes);
}

std::string Utf8Element(std::string_view row, std::string_view name) {
    const std::string text = Element(row, name);
    return IsValidUtf8(text) ? text : Cp1251ToUtf8(text);
}

TDateTime ServiceDate(std::string_view text) {
    const std::string t = Trim(text);
    if (t.empty()) return 0;
    // Each field is read at a fixed position: the year at 0 with 4 digits, then the month at 5,
    // day at 8, hour at 11, minute at 14 and second at 17, each 2 wide. The separators are not
    // checked, and a text too short for a field raises.
    auto part = [&](size_t from, size_t count) {
        const auto v = from + count <= t.size() ? TryStrToInt(t.substr(from, count)) : std::nullopt;
        if (!v) throw EConvertError(Format("Неверная дата: %s", {t}));
        return *v;
    };
    std::tm utc{};
    utc.tm_year = part(0, 4) - 1900;
    utc.tm_mon = part(5, 2) - 1;
    utc.tm_mday = part(8, 2);
    utc.tm_hour = part(11, 2);
    utc.tm_min = part(14, 2);
    utc.tm_sec = part(17, 2);
    // The fields have to form a real calendar date and a time within 00:00:00..23:59:59, so a
    // second of 60 raises.
    if (!IsValidDate(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday) || utc.tm_hour > 23 ||
        utc.tm_min > 59 || utc.tm_sec > 59)
        throw EConvertError(Format("Неверная дата: %s", {t}));
    // timegm reads the fields as UTC, and the result is then converted to local time.
    return UnixToLocalTime(timegm(&utc));
}

std::string ServiceDateText(TDateTime local) {
    // This reverses ServiceDate: the local time goes back to Unix seconds and is broken down in
    // UTC.
    const std::time_t when = static_cast<std::time_t>(LocalToUnixTime(local));
    std::tm utc{};
    gmtime_r(&when, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &utc);
    return buffer;
}

}  // namespace zentrix
