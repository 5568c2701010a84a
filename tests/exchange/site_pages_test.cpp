/*
 * Tests for reading the site's archive table: the table body is cut from a whole page, its rows
 * become draws with a sound flag, and the last draw number and the range address are derived.
 * Pages are built from draws by a support helper or by hand, then edited in place so that one item
 * at a time carries an odd value. Sound rows are those whose every value can belong to a real
 * draw. A page without a readable table body raises an error rather than giving an empty list.
 */
#include "exchange/site_pages.h"

#include <gtest/gtest.h>

#include "exchange/text_extract.h"
#include "support/make_draw.h"
#include "support/site_html.h"

namespace zentrix {
namespace {

using test::MakeDraw;

// Two consecutive draws go through a generated page and must come back unchanged, both sound, in
// the order given.
TEST(SitePages, ReadsTheArchiveTableOldestFirst) {
    const TDrawsArray draws = {
        MakeDraw(491518, {3, 8, 1, 20, 14, 6, 11, 17}, 2, "05.03.2024 19:30"),
        MakeDraw(491519, {5, 2, 19, 7, 12, 16, 9, 4}, 1, "05.03.2024 19:45")};
    const std::string body = ArchiveTableBody(test::SiteArchivePage(draws));
    // The last draw is the highest number in the table, here 491519, and a page with no rows gives
    // 0.
    EXPECT_EQ(TableLastDraw(body), 491519);
    EXPECT_EQ(TableDraws(body), (std::vector<TSiteDraw>{{draws[0], true}, {draws[1], true}}));
    EXPECT_EQ(TableLastDraw(ArchiveTableBody(test::SiteArchivePage({}))), 0);
    // The range address keeps the base as given and appends the archive path with the first and
    // last draw numbers.
    EXPECT_EQ(SiteRangeUrl("https://x", 10, 19), "https://x/archive?from=10&to=19&filter_by=draw");
}

TEST(SitePages, OddRows) {
    // One row template whose id slot is filled per row; the time has seconds and trailing words,
    // the second item is not a number and only two plain items come before the extra one.
    const std::string row =
        "<td><a href=\"#kestra_timeline\" data-drawid=\"%s\"></a></td>"
        "<td class=\"hidden-sm hidden-xs\">05.03.2024 19:30:15 extra UTC</td>"
        "<ul class=\"draw_results\"><li>1</li><li>x</li><li class=\"last\">3</li></ul>";
    // Builds a bare table body from ids, replacing the two-character "%s" slot in each copy of the
    // row.
    auto page = [&](std::initializer_list<const char*> ids) {
        std::string rows;
        for (const char* id : ids) {
            std::string r = row;
            r.replace(r.find("%s"), 2, id);
            rows += r;
        }
        return "<table id=\"archive_table\" class=\"table\"><tbody>" + rows + "</tbody></table>";
    };
    const std::vector<TSiteDraw> rows =
        TableDraws(ArchiveTableBody(page({"12", "", "0", "-4", "11"})));
    ASSERT_EQ(rows.size(), 2u);
    const TDraw& d = rows[0].draw;
    // The page lists 12 before 11, yet 11 comes first, so rows are returned oldest first whatever
    // their order on the page.
    EXPECT_EQ(d.Number, 11);
    EXPECT_EQ(rows[1].draw.Number, 12);
    EXPECT_EQ(d.DateText(), "05.03.2024 19:30");  // cut to 16
    // Items fill Numbers in page order: "1" is stored, "x" becomes 0, and the slot with no item
    // also stays 0, while the item with class "last" is read as the extra number.
    EXPECT_EQ(d.Numbers[0], 1);
    EXPECT_EQ(d.Numbers[1], 0);  // not numeric
    EXPECT_EQ(d.Numbers[2], 0);  // missing
    EXPECT_EQ(d.Extra, 3);
    // A row with unreadable or missing numbers is kept but not sound.
    EXPECT_FALSE(rows[0].sound);
}

// Each item is read in full, never cut to a byte: 261 is not the 5 of its lowest byte.
TEST(SitePages, AValueNoDrawCanHaveMakesTheRowUnsound) {
    // The draw holds 8 once, so setting the first number to 8 makes a duplicate.
    const TDraw drawn = MakeDraw(491518, {3, 8, 1, 20, 14, 6, 11, 17}, 2, "05.03.2024 19:30");
    struct TCase {
        const char* item;   // replaces the first number's item "3"
        const char* extra;  // replaces the extra number's item "2"
        bool sound;
        uint8_t first;
        uint8_t storedExtra;
    };
    // A first number outside the draw's range is stored as 0, while a duplicate keeps its value;
    // either makes the row unsound. An extra number out of range is stored as 0 and also unsound,
    // but an empty or non-numeric extra is only unknown: stored as 0 with the row still sound.
    const TCase cases[] = {
        {"3", "2", true, 3, 2},           {"5", "2", true, 5, 2},
        {"261", "2", false, 0, 2},  // 261 = 0x105
        {"21", "2", false, 0, 2},         {"-251", "2", false, 0, 2},
        {"4294967301", "2", false, 0, 2}, {"99999999999999999999999", "2", false, 0, 2},
        {"8", "2", false, 8, 2},                                  // a repeated number
        {"3", "260", false, 3, 0},                                // 260 = 0x104
        {"3", "5", false, 3, 0},          {"3", "", true, 3, 0},  // unknown
        {"3", "x", true, 3, 0},
    };
    for (const TCase& c : cases) {
        std::string page = test::SiteArchivePage({drawn});
        // The first "<li>3</li>" is the first number's item; 10 is its length, 4 for "<li>", 1 for
        // the digit and 5 for "</li>".
        page.replace(page.find("<li>3</li>"), 10, std::string("<li>") + c.item + "</li>");
        // The extra item is found by its class so that the replacement cannot hit a plain item
        // holding the same digit.
        const std::string last = "<li class=\"last\">2</li>";
        page.replace(page.find(last), last.size(),
                     std::string("<li class=\"last\">") + c.extra + "</li>");
        const std::vector<TSiteDraw> rows = TableDraws(ArchiveTableBody(page));
        ASSERT_EQ(rows.size(), 1u) << c.item;
        EXPECT_EQ(rows[0].sound, c.sound) << c.item << " " << c.extra;
        EXPECT_EQ(rows[0].draw.Numbers[0], c.first) << c.item;
        EXPECT_EQ(rows[0].draw.Extra, c.storedExtra) << c.extra;
    }
}

TEST(SitePages, APageWithoutTheTableAsksForAnotherProxy) {
    // An empty page, a page with other content and a table with no tbody all mean the answer was
    // not the archive, so a different proxy is asked for.
    for (const char* page : {"", "<html>proxy login</html>",
                             "<table id=\"archive_table\" class=\"table\"><tr></tr></table>"})
        EXPECT_THROW(ArchiveTableBody(page), ENeedChangeProxy) << page;
    // A tbody that opens but never closes is a broken page rather than a wrong one, and raises the
    // marks error instead.
    EXPECT_THROW(ArchiveTableBody("<table id=\"archive_table\" class=\"table\"><tbody>"),
                 EMarksNotFound);
}

}  // namespace
}  // namespace zentrix
