/*
 * Reads members of an .xlsx workbook by piping them out of the unzip program, and picks values out
 * of their XML with plain string searches. SheetCells first loads the shared-string table, then
 * walks sheet1's <c> tags and resolves each by its t attribute into inline text, a shared-string
 * index or a raw number. ColumnWidths collects the width attributes of <col> tags. A missing
 * member reads as empty text, so both return empty vectors.
 */
#include "support/xlsx_read.h"

#include <cstdio>

namespace zentrix::test {

namespace {

// Wraps text in single quotes for the shell and turns each ' into '\'' (close, escaped quote,
// reopen). For example, it's.xlsx becomes 'it'\''s.xlsx'.
std::string Quoted(const std::string& text) {
    std::string q = "'";
    for (char c : text) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

std::string Unescaped(std::string text) {
    // &amp; must come last: done first, &amp;lt; would end as < instead of &lt;.
    const std::pair<std::string, std::string> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : entities)
        for (size_t at; (at = text.find(from)) != std::string::npos;)
            text.replace(at, from.size(), to);
    return text;
}

// The text after the tag that starts at `from`, up to `close`; empty when there is none.
std::string Between(const std::string& xml, size_t from, const std::string& close) {
    // Skips past the opening tag's attributes to its first '>'. For <t xml:space="preserve">ab</t>
    // this returns "ab". A `from` of npos yields npos here and so empty text.
    const size_t start = xml.find('>', from);
    const size_t end = xml.find(close, start);
    if (start == std::string::npos || end == std::string::npos) return {};
    return xml.substr(start + 1, end - start - 1);
}

// The value of attribute `name` in the tag starting at `at`.
std::string Attribute(const std::string& xml, size_t at, const std::string& name) {
    const size_t tagEnd = xml.find('>', at);
    // The leading space keeps name "t" from matching inside an attribute such as ht="…". A match
    // past tagEnd belongs to a later tag and is ignored.
    const size_t pos = xml.find(" " + name + "=\"", at);
    if (pos == std::string::npos || pos > tagEnd) return {};
    // Skips the space, the '=' and the opening quote, so for name "r" the value starts four
    // characters after pos.
    const size_t begin = pos + name.size() + 3;
    return xml.substr(begin, xml.find('"', begin) - begin);
}

}  // namespace

std::string XlsxPart(const std::string& path, const std::string& member) {
    // unzip -p writes the member to stdout; its error messages are discarded.
    const std::string command = "unzip -p " + Quoted(path) + " " + Quoted(member) + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return {};
    std::string text;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
    pclose(pipe);
    return text;
}

std::vector<std::string> SheetCells(const std::string& path) {
    std::vector<std::string> shared;
    const std::string strings = XlsxPart(path, "xl/sharedStrings.xml");
    for (size_t at = strings.find("<si>"); at != std::string::npos;
         at = strings.find("<si>", at + 1))
        shared.push_back(Unescaped(Between(strings, strings.find("<t", at), "</t>")));
    const std::string sheet = XlsxPart(path, "xl/worksheets/sheet1.xml");
    std::vector<std::string> cells;
    for (size_t at = sheet.find("<c "); at != std::string::npos; at = sheet.find("<c ", at + 1)) {
        const size_t tagEnd = sheet.find('>', at);
        // A self-closing <c …/> holds no value, so blank cells are left out of the result.
        if (tagEnd == std::string::npos || sheet[tagEnd - 1] == '/') continue;  // a blank cell
        const std::string type = Attribute(sheet, at, "t");
        std::string text;
        if (type == "inlineStr") {
            text = Unescaped(Between(sheet, sheet.find("<t", tagEnd), "</t>"));
        } else if (type == "s") {
            const size_t index = std::stoul(Between(sheet, sheet.find("<v", tagEnd), "</v>"));
            // An index past the table shows as "?" instead of throwing.
            text = index < shared.size() ? shared[index] : "?";
        } else if (type.empty()) {
            // A cell without a t attribute is numeric, so <v>1.5</v> gives "#1.5".
            text = "#" + Between(sheet, sheet.find("<v", tagEnd), "</v>");
        } else {
            // Any other type, such as "b" or "str", is skipped.
            continue;
        }
        // Prefixes the cell reference, as in "B2=Total".
        cells.push_back(Attribute(sheet, at, "r") + "=" + text);
    }
    return cells;
}

std::vector<std::string> ColumnWidths(const std::string& path) {
    const std::string sheet = XlsxPart(path, "xl/worksheets/sheet1.xml");
    std::vector<std::string> widths;
    for (size_t at = sheet.find("<col "); at != std::string::npos; at = sheet.find("<col ", at + 1))
        widths.push_back(Attribute(sheet, at, "width"));
    return widths;
}

}  // namespace zentrix::test
