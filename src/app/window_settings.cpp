/*
 * Reads and writes the main window's options in the TFormMain section of the window settings file.
 * One table pairs each file key with its option's member and with whether it is written at exit.
 * Exchange walks that table for reading or writing, and the ExchangeValue overloads pick the INI
 * call by the member's type. Load must run before Options reflects the file; StoreOption writes
 * and saves one option at once, while StoreExitOptions only writes and leaves Save to the caller.
 */
#include "app/window_settings.h"

#include <type_traits>

#include "util/errors.h"
#include "util/format.h"

namespace zentrix {

namespace {

struct TOptionKey {
    const char* name;  // the key in the file (an array's keys add 1..5)
    TMainOption option;
    // True for the options StoreExitOptions writes; the others are written one at a time through
    // StoreOption.
    bool atExit;
};

// One table of every key, so reading and writing can never disagree.
const TOptionKey kOptionKeys[] = {
    {"LeftPanelWidth", &TMainOptions::LeftPanelWidth, true},
    {"DrawsExclude", &TMainOptions::DrawsExclude, true},
    {"DrawsStatLen", &TMainOptions::DrawsStatLen, true},
    {"DrawsStatHeight", &TMainOptions::DrawsStatHeight, true},
    {"DrawsGraphLen", &TMainOptions::DrawsGraphLen, true},
    {"FiltersHeight", &TMainOptions::FiltersHeight, true},
    {"LayoutLen", &TMainOptions::LayoutLen, true},
    {"LayoutCompareLen", &TMainOptions::LayoutCompareLen, true},
    {"LayoutCompareHeight", &TMainOptions::LayoutCompareHeight, true},
    {"WeekLen", &TMainOptions::WeekLen, true},
    {"WeekHeight", &TMainOptions::WeekHeight, true},
    {"ScriptLibraryHeight", &TMainOptions::ScriptLibraryHeight, true},
    {"ScriptLibraryFilter", &TMainOptions::ScriptLibraryFilter, true},
    {"DrawsStatMethod", &TMainOptions::DrawsStatMethod, true},
    {"WeekChartMode", &TMainOptions::WeekChartMode, false},
    {"WeekChartType", &TMainOptions::WeekChartType, false},
    {"AutoUpdates", &TMainOptions::AutoUpdates, false},
    {"DownloadDrawsOnStart", &TMainOptions::DownloadDrawsOnStart, false},
    {"ScriptLogEnabled", &TMainOptions::ScriptLogEnabled, false},
    {"StakesLogEnabled", &TMainOptions::StakesLogEnabled, false},
    {"StakesScrollEnabled", &TMainOptions::StakesScrollEnabled, false},
    {"StakesCheckOnLine", &TMainOptions::StakesCheckOnLine, false},
    {"ScriptThreads", &TMainOptions::ScriptThreads, false},
    {"ColorDraws", &TMainOptions::ColorDraws, false},
    {"ColorCombs", &TMainOptions::ColorCombs, false},
    {"ColorCard", &TMainOptions::ColorCard, false},
    {"ColorCardSequences", &TMainOptions::ColorCardSequences, false},
    {"LayoutGradient", &TMainOptions::LayoutGradient, false},
    {"SortedDraws", &TMainOptions::SortedDraws, false},
    {"PrefetchsEnabled", &TMainOptions::PrefetchsEnabled, false},
    {"ShowTotalLine", &TMainOptions::ShowTotalLine, false},
    {"PrefetchsInit", &TMainOptions::PrefetchsInit, false},
    {"RatingsEffMode", &TMainOptions::RatingsEffMode, false},
    {"ScriptLibraryOn", &TMainOptions::ScriptLibraryOn, false},
    {"SystemsEnabled", &TMainOptions::SystemsEnabled, false},
    {"TabGraphs", &TMainOptions::TabGraphs, false},
    {"TabCard", &TMainOptions::TabCard, false},
    {"TabLayout", &TMainOptions::TabLayout, false},
    {"TabWeek", &TMainOptions::TabWeek, false},
    {"TabTables", &TMainOptions::TabTables, false},
    {"Language", &TMainOptions::Language, false},
    {"FirstRun", &TMainOptions::FirstRun, false},
};

using TArray = int[5];

// On reading, the current value serves as the default, so a missing key leaves the option as it
// was.
void ExchangeValue(TIniFile& ini, bool write, const std::string& key, int& value) {
    if (write)
        ini.WriteInteger(TWindowSettings::kMainSection, key, value);
    else
        value = ini.ReadInteger(TWindowSettings::kMainSection, key, value);
}
void ExchangeValue(TIniFile& ini, bool write, const std::string& key, bool& value) {
    if (write)
        ini.WriteBool(TWindowSettings::kMainSection, key, value);
    else
        value = ini.ReadBool(TWindowSettings::kMainSection, key, value);
}
void ExchangeValue(TIniFile& ini, bool write, const std::string& key, std::string& value) {
    if (write)
        ini.WriteString(TWindowSettings::kMainSection, key, value);
    else
        value = ini.ReadString(TWindowSettings::kMainSection, key, value);
}
void ExchangeValue(TIniFile& ini, bool write, const std::string& key, TArray& values) {
    // An array's keys get the suffixes 1 to 5: LayoutCompareLen becomes LayoutCompareLen1 through
    // LayoutCompareLen5.
    for (int i = 0; i < 5; ++i) ExchangeValue(ini, write, Format("%s%d", {key, i + 1}), values[i]);
}
// Modes are kept as their numbers.
template <class TMode>
requires std::is_enum_v<TMode>
void ExchangeValue(TIniFile& ini, bool write, const std::string& key, TMode& value) {
    // The enum goes through the int overload; on writing, the number comes back unchanged.
    int number = static_cast<int>(value);
    ExchangeValue(ini, write, key, number);
    value = static_cast<TMode>(number);
}

}  // namespace

// Starts from empty text bound to the path, so nothing is read until Load.
TWindowSettings::TWindowSettings(std::string path)
    : ini_(TIniFile::FromText({}, std::move(path))) {}

void TWindowSettings::Load() {
    // The file is read into a fresh TIniFile before any option is touched, so if reading raises,
    // ini_ and the options keep their old values.
    ini_ = TIniFile(ini_.Path());
    Exchange(false, TWhich::All);
}

void TWindowSettings::StoreOption(TMainOption option) {
    Exchange(true, TWhich::One, &option);
    Save();
}

void TWindowSettings::StoreExitOptions() {
    Exchange(true, TWhich::AtExit);
}

void TWindowSettings::Save() {
    ini_.UpdateFile();
}

std::vector<std::string> TWindowSettings::KeyNames() {
    std::vector<std::string> names;
    for (const TOptionKey& key : kOptionKeys) {
        // Array members expand into five names, matching the keys that ExchangeValue uses.
        if (std::holds_alternative<int(TMainOptions::*)[5]>(key.option))
            for (int i = 1; i <= 5; ++i) names.push_back(Format("%s%d", {key.name, i}));
        else
            names.push_back(key.name);
    }
    return names;
}

void TWindowSettings::Exchange(bool write, TWhich which, const TMainOption* only) {
    for (const TOptionKey& key : kOptionKeys) {
        if (which == TWhich::AtExit && !key.atExit) continue;
        // only is dereferenced only for TWhich::One; variant equality needs the same alternative
        // and the same member pointer.
        if (which == TWhich::One && key.option != *only) continue;
        // The generic lambda receives the member pointer of the held alternative, so
        // options_.*member has the option's own type and picks the matching overload, the int[5]
        // one for arrays.
        std::visit([&](auto member) { ExchangeValue(ini_, write, key.name, options_.*member); },
                   key.option);
    }
}

}  // namespace zentrix
