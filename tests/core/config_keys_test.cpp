/*
 * Tests that take every row of the ConfigKeys table through setting, saving, loading, listing and
 * the parameters dialog. The helpers turn settings into comparable listed lines (EntryLines) and
 * pass settings through INI text and back (SavedAndLoaded). Two more build, for each key's type, a
 * value its rule accepts (ValidText) or values it refuses (BadTexts). Every case starts from
 * DefaultConfigSettings, so a change made in one case cannot reach the next.
 */
#include "core/config_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <type_traits>
#include <variant>

#include "core/config.h"
#include "core/params_dialog.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/format.h"
#include "util/strings.h"

namespace zentrix {
namespace {

using T = TConfigType;

// Saving all six groups lets the round trip cover a key from any of them.
constexpr TConfigGroup kGroups[] = {TConfigGroup::Config,    TConfigGroup::GenerateDefaults,
                                    TConfigGroup::Shredding, TConfigGroup::Services,
                                    TConfigGroup::User,      TConfigGroup::Proxy};

// One "SECTION Key=value" string per listed entry, so two settings compare by what a listing would
// show.
std::vector<std::string> EntryLines(const TConfigSettings& s) {
    std::vector<std::string> lines;
    for (const TConfigEntry& e : ConfigEntries(s))
        lines.push_back(e.section + " " + e.key + "=" + e.value);
    return lines;
}

// Saves each group into an empty INI and then reloads from that INI's text into fresh defaults.
// Anything the text form loses shows up as a difference.
TConfigSettings SavedAndLoaded(const TConfigSettings& s) {
    TIniFile ini = TIniFile::FromText({});
    for (TConfigGroup g : kGroups) SaveConfigGroup(ini, s, g);
    TConfigSettings back = DefaultConfigSettings();
    LoadConfigSettings(TIniFile::FromText(ini.Text()), back);
    return back;
}

// The cast through int64_t makes a bound such as 20 print as "20", with no fractional part.
std::string IntegerText(long double v) {
    return std::to_string(static_cast<int64_t>(v));
}

// A valid value unlike the default, as `config set` takes it.
std::string ValidText(const TConfigKey& k, const std::string& caFile) {
    switch (k.type) {
        case T::Integer:
        case T::PrizeCount:
            // Takes whichever bound is not the fallback, so the value always differs from the
            // default. When the fallback equals hi, lo is used.
            return IntegerText(k.fallback == k.hi ? k.lo : k.hi);
        case T::Flag:
            return "1";
        case T::Money:
            return "1234,56";
        case T::Coefficient:
            return "-12,125";
        case T::Segments:
            return "98765432112345678999";
        case T::Text:
            return "1;2;3";
        case T::Formula:
            return "n1/n2";
        case T::Address:
            return "https://example.org/x";
        case T::File:
            return caFile;
        case T::UserText:
            return "Иван Петров";
        case T::Email:
            return "ivan@example.org";
        case T::ProxyMode:
            return "1";
        case T::Port:
            return "3128";
        case T::Host:
            return "proxy.local";
        case T::Verbatim:
            return "me";
        case T::ComputerId:
            // ComputerId has no typed value; the round-trip test gives it a value from
            // NewComputerId instead.
            break;
    }
    return "";
}

// Values the key's rule refuses.
std::vector<std::string> BadTexts(const TConfigKey& k) {
    switch (k.type) {
        case T::Integer:
        case T::Flag:
        case T::PrizeCount:
        case T::ProxyMode:
        case T::Port:
            // One below lo and one above hi; for a range of 2 to 20 that is "1" and "21". Types
            // that reach the default branch get no bad values, and the refusal test skips them.
            return {IntegerText(k.lo - 1), IntegerText(k.hi + 1)};
        case T::Money:
        case T::Coefficient:
            // Money and coefficients use the same one-past-each-bound values, written as reals
            // with FloatToStrF.
            return {FloatToStrF(k.lo - 1, 0), FloatToStrF(k.hi + 1, 0)};
        case T::Formula:
            return {" "};
        case T::Address:
            return {"ftp://example.org"};
        default:
            return {};
    }
}

TEST(ConfigKeys, EveryKeyRoundTripsThroughTheFile) {
    test::TFormatGuard guard(',');
    test::TTempDir dir;
    const std::string caFile = dir.File("ca.pem");
    std::ofstream(caFile) << "x";
    const std::vector<std::string> defaults = EntryLines(DefaultConfigSettings());
    for (const TConfigKey& k : ConfigKeys()) {
        SCOPED_TRACE(k.key);
        TConfigSettings s = DefaultConfigSettings();
        if (k.type == T::ComputerId)
            s.user.ComputerId = NewComputerId();
        else
            EXPECT_EQ(SetConfigValue(s, k.section, k.key, ValidText(k, caFile)), k.group);
        // Once a prize count is set, one of the entries it created gets a non-zero amount. The
        // round trip then also covers those entries.
        if (k.type == T::PrizeCount) SetConfigValue(s, k.section, "Profit_1_Profit", "7,5");
        // Without this check, a value that changed nothing would let the round trip pass
        // trivially.
        ASSERT_NE(EntryLines(s), defaults);
        const TConfigSettings back = SavedAndLoaded(s);
        EXPECT_EQ(EntryLines(back), EntryLines(s));
        // Comparing data as well as listed lines catches fields that the listing does not show.
        EXPECT_EQ(back.data, s.data);
    }
}

TEST(ConfigKeys, ConfigSetRefusesWhatTheKeysRuleRefuses) {
    test::TFormatGuard guard(',');
    for (const TConfigKey& k : ConfigKeys()) {
        // As the user may spell the key: the message repeats that spelling.
        const std::string name = LowerCase(k.key);
        for (const std::string& bad : BadTexts(k)) {
            SCOPED_TRACE(name + "=" + bad);
            TConfigSettings s = DefaultConfigSettings();
            const std::vector<std::string> before = EntryLines(s);
            try {
                // The key is given in lower case, and the expected message from RuleErrorText
                // repeats that same spelling.
                SetConfigValue(s, k.section, name, bad);
                ADD_FAILURE() << "accepted";
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.what(), RuleErrorText(k, name, bad));
            }
            // A refused value must leave every listed entry as it was.
            EXPECT_EQ(EntryLines(s), before);
        }
    }
    // The range texts name the table's bounds.
    EXPECT_EQ(RuleErrorText(FindConfigKey("GLOBAL", "ChannelSize"), "ChannelSize", "1"),
              "Недопустимое значение ChannelSize=1: нужно целое число от 2 до 20");
    EXPECT_EQ(RuleErrorText(FindConfigKey("CDL", "Level"), "Level", "x"),
              "Недопустимое значение Level=x: нужно число от -1000000000 до 1000000000 не более "
              "чем с тремя знаками после запятой");
    // A key missing from the table throws rather than returning an empty row.
    EXPECT_THROW(FindConfigKey("GLOBAL", "NoSuchKey"), EConvertError);
}

// The proxy's keys are rows of the table like the others, with the proxy's own reading: a file
// of an older version without ProxyMode goes through its named server, a mode out of 0..2
// stays as stored (it counts as none), the password is listed hidden.
TEST(ConfigKeys, TheProxyKeysReadAndListAsTheProxyNeeds) {
    struct TCase {
        std::vector<std::string> lines;
        uint8_t mode;
        int port;
    };
    // An empty file gives mode 0 and port 80. A server with no mode gives mode 2. A port of 70000
    // and a mode of 7 are kept exactly as read.
    const std::vector<TCase> cases = {
        {{}, 0, 80},
        {{"[PROXY]", "ProxyServer=proxy.local"}, 2, 80},
        {{"[PROXY]", "ProxyMode=0", "ProxyServer=proxy.local", "ProxyPort=70000"}, 0, 70000},
        {{"[PROXY]", "ProxyMode=7"}, 7, 80},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(Join(c.lines, ";"));
        TConfigSettings s = DefaultConfigSettings();
        LoadConfigSettings(TIniFile::FromText(Join(c.lines, "\r\n")), s);
        EXPECT_EQ(s.proxy.Mode, c.mode);
        EXPECT_EQ(s.proxy.Port, c.port);
        // Saved is true after loading in every case, even from empty text.
        EXPECT_TRUE(s.proxy.Saved);
    }
    TConfigSettings s = DefaultConfigSettings();
    // Section and key match in any letter case, and the server name is trimmed of blanks.
    EXPECT_EQ(SetConfigValue(s, "proxy", "proxyserver", "  proxy.local "), TConfigGroup::Proxy);
    EXPECT_EQ(s.proxy.Server, "proxy.local");
    SetConfigValue(s, "PROXY", "ProxyPassword", " secret ");
    // Unlike the server, the password keeps its surrounding blanks.
    EXPECT_EQ(s.proxy.Password, " secret ");
    std::vector<std::string> listed;
    for (const TConfigEntry& e : ConfigEntries(s))
        if (e.group == TConfigGroup::Proxy) listed.push_back(e.key + "=" + ListedValue(e));
    // The listing shows the password as *** and the proxy keys in this order.
    EXPECT_EQ(listed,
              (std::vector<std::string>{"ProxyMode=0", "ProxyServer=proxy.local", "ProxyPort=80",
                                        "ProxyUsername=", "ProxyPassword=***"}));
    // Loading kept mode 7, but setting refuses a mode of 3.
    EXPECT_THROW(SetConfigValue(s, "PROXY", "ProxyMode", "3"), EConvertError);
    EXPECT_THROW(SetConfigValue(s, "PROXY", "NoSuchKey", "1"), EConvertError);
}

TEST(ConfigKeys, TheParamsDialogKeepsEachOfItsKeysInTheTablesRange) {
    test::TFormatGuard guard(',');
    std::set<std::string> checked;
    for (const TConfigKey& k : ConfigKeys()) {
        if (!k.inParamsDialog) continue;
        SCOPED_TRACE(k.key);
        for (bool above : {false, true}) {
            TConfigSettings s = DefaultConfigSettings();
            // The value beyond the range, and the bound the dialog must give back.
            std::visit(
                [&](auto ref) {
                    auto& field = ref(s);
                    using V = std::decay_t<decltype(field)>;
                    const long double bound = above ? k.hi : k.lo;
                    if constexpr (std::is_same_v<V, int32_t>) {
                        field = static_cast<int32_t>(bound + (above ? 1 : -1));
                        s.data = OpenParamsDialog(s.data).Result();
                        EXPECT_EQ(ref(s), bound);
                        checked.insert(k.key);
                    } else if constexpr (std::is_same_v<V, long double>) {
                        // Doubling moves a non-zero bound further from zero, past the range.
                        field = bound * 2;
                        s.data = OpenParamsDialog(s.data).Result();
                        EXPECT_EQ(ref(s), bound);
                        checked.insert(k.key);
                    } else if constexpr (std::is_same_v<V, TCurrency>) {
                        field = ToCurrency(bound + (above ? 1 : -1));
                        s.data = OpenParamsDialog(s.data).Result();
                        EXPECT_EQ(ref(s), ToCurrency(bound));
                        checked.insert(k.key);
                    } else if constexpr (std::is_same_v<V, std::array<uint8_t, kMaxNumber>>) {
                        // Segments are checked through the grid's cell editor rather than the
                        // dialog. A digit past the bound returns the rule's message, and the bound
                        // itself returns no error.
                        TSegmentGrid grid(field, 4);
                        const std::string digit = IntegerText(bound + (above ? 1 : -1));
                        EXPECT_EQ(grid.SetCell(0, 0, digit), RuleErrorText(k, k.key, digit));
                        EXPECT_EQ(grid.SetCell(0, 1, IntegerText(bound)), std::nullopt);
                        checked.insert(k.key);
                    }
                },
                k.field);
        }
    }
    // The set records every key a branch reached. A dialog key that matches no branch, or a table
    // change that adds or drops a dialog key, fails here.
    EXPECT_EQ(checked, (std::set<std::string>{"MatrixCols", "MatrixSegments", "ChannelSize", "Cost",
                                              "Count", "Deviation", "Level"}));
}

}  // namespace
}  // namespace zentrix
