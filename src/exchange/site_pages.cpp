/*
 * Reads the lottery site's archive pages. It finds the archive table's body and cuts it row by row
 * at the text that starts each draw row. Each row gives a draw number, a date and a result list.
 * TableDraws turns them into a TDraw and marks the draw sound only when every value fits its range
 * and IsSoundDraw accepts it.
 */
#include "exchange/site_pages.h"

#include <optional>

#include "exchange/text_extract.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {

namespace {

// Every draw row of the table body starts with this text, and CutSegment splits the body at it.
constexpr const char* kRowMarker = "<td><a href=\"#kestra_timeline\"";
constexpr size_t kSiteDateLength = 16;

int IntOrZero(const std::string& text) {
    return TryStrToInt(text).value_or(0);
}

// An item of the results list read in full: 0 when missing or not a number, as the site leaves
// an unknown value; nothing when it is a number outside 0..max (digits beyond 64 bits included).
std::optional<uint8_t> ItemValue(std::string_view text, int max) {
    // Examples with max 20: "7" gives 7, while "21" and "-5" give nothing. "" and "x" give 0.
    // Twenty digits are too many for 64 bits; they give nothing through the digit test below.
    if (const auto v = TryStrToInt64(text))
        return *v >= 0 && *v <= max ? std::optional<uint8_t>(static_cast<uint8_t>(*v))
                                    : std::nullopt;
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) text.remove_prefix(1);
    const bool digits =
        !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
    return digits ? std::nullopt : std::optional<uint8_t>(0);
}

int RowDrawNumber(const std::string& row) {
    return IntOrZero(ExtractBetween(row, "data-drawid=\"", "\"", TMissingEnd::Raise));
}

}  // namespace

ENeedChangeProxy NeedChangeProxy() {
    return ENeedChangeProxy(
        "Не удалось загрузить список тиражей! Возможно необходимо перенастроить параметры "
        "proxy-сервера");
}

std::string SiteArchiveUrl(const std::string& base) {
    return base + "/archive";
}

std::string SiteRangeUrl(const std::string& base, int from, int to) {
    return base + Format("/archive?from=%d&to=%d&filter_by=draw", {from, to});
}

std::string ArchiveTableBody(std::string_view page) {
    const std::string table = ExtractBetween(page, "<table id=\"archive_table\" class=\"table\">",
                                             "</table>", TMissingEnd::Raise);
    // A table without a body is treated as a proxy's answer page, not as a malformed reply.
    if (table.find("<tbody>") == std::string::npos) throw NeedChangeProxy();
    return ExtractBetween(table, "<tbody>", "</tbody>", TMissingEnd::Raise);
}

int TableLastDraw(std::string body) {
    const std::string row = CutSegment(body, kRowMarker);
    return row.empty() ? 0 : RowDrawNumber(row);
}

std::vector<TSiteDraw> TableDraws(std::string body) {
    std::vector<TSiteDraw> newestFirst;
    for (std::string row = CutSegment(body, kRowMarker); !row.empty();
         row = CutSegment(body, kRowMarker)) {
        TSiteDraw site;
        TDraw& d = site.draw;
        d.Number = RowDrawNumber(row);
        if (d.Number <= 0) continue;
        // The text of the date cell, up to "UTC", is cut to its first 16 characters.
        d.SetDateText(Utf8Left(ExtractBetween(row, "<td class=\"hidden-sm hidden-xs\">", "UTC</td>",
                                              TMissingEnd::Raise),
                               kSiteDateLength));
        std::string results =
            ExtractBetween(row, "<ul class=\"draw_results\">", "</ul>", TMissingEnd::Raise);
        bool fits = true;
        // Each call cuts the next item off results, so the items are read in page order. A single
        // value out of range clears fits for the whole row.
        auto item = [&](const char* start, int max) {
            const auto v = ItemValue(CutBetween(results, start, "</li>", TMissingEnd::Raise), max);
            fits = fits && v.has_value();
            return v.value_or(0);
        };
        // The number items start with "<li>" exactly. That does not match the last item's "<li
        // class=...>", so the last item is left for the extra value.
        for (uint8_t& n : d.Numbers) n = item("<li>", kMaxNumber);
        d.Extra = item("<li class=\"last\">", kExtraMax);
        site.sound = fits && IsSoundDraw(d);
        newestFirst.push_back(site);
    }
    // The rows are reversed so that the result runs oldest first.
    return {newestFirst.rbegin(), newestFirst.rend()};
}

}  // namespace zentrix
