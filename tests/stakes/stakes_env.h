/*
 * Builds the fixtures the stakes tests share: eight-number combinations and draws from plain ints,
 * a prize table, rating rows, and manual stakes priced by that table. It also checks a whole file
 * against given draws and provides a stakes file in a temporary folder, held under an exclusive
 * lock the way the session holds it.
 */
#pragma once

#include <array>
#include <memory>
#include <string>

#include "core/config_data.h"
#include "core/draw.h"
#include "stakes/rating_rec.h"
#include "stakes/stake_check.h"
#include "stakes/stake_make.h"
#include "stakes/stakes_file.h"
#include "support/temp_dir.h"
#include "util/file_lock.h"

namespace zentrix::test {

inline TComb Comb(const std::array<int, 8>& numbers) {
    TComb c;
    // Each number is narrowed to uint8_t without a range check.
    for (int i = 0; i < 8; ++i) c[i] = static_cast<uint8_t>(numbers[i]);
    return c;
}

inline TDraw Draw(int number, const std::array<int, 8>& numbers) {
    TDraw d;
    d.Number = number;
    d.Numbers = Comb(numbers);
    d.Extra = 1;
    return d;
}

// Cost 2.00; 3 matches win 10.00, 4 matches 50.00.
inline TConfigData PrizeConfig() {
    TConfigData config;
    config.Cost = 2 * kCurrencyScale;
    config.Profits = {{3, 10 * kCurrencyScale}, {4, 50 * kCurrencyScale}};
    return config;
}

inline TRatingRec RatingRow(const std::string& comment, int stakes, int matches,
                            TCurrency profit = 0) {
    TRatingRec row;
    row.Comment = comment;
    row.Stakes = stakes;
    row.Matches = matches;
    row.Profit = profit;
    return row;
}

inline TStakeRec Stake(int draw, const std::array<int, 8>& numbers,
                       const std::string& comment = kManualStakeComment) {
    // Every stake made here is priced by PrizeConfig, so changing that table changes the expected
    // profits in every test that uses Stake.
    return NewStake(PrizeConfig(), kStakeManual, draw, 100, Comb(numbers), comment);
}

// Checks the file against the draws, as the session does without the ratings; the stakes checked.
inline std::vector<TStakeRec> CheckAll(TStakesFile& file, const TDrawsArray& draws,
                                       const TConfigData& config = PrizeConfig()) {
    // The plan is made from all records first and only then applied to the file.
    const std::vector<TStakeUpdate> updates = PlanStakeCheck(file.ReadAll(), draws, config);
    ApplyCheck(file, updates);
    std::vector<TStakeRec> checked;
    // Only the records the plan changed come back, in the plan's order.
    for (const TStakeUpdate& u : updates) checked.push_back(u.after);
    return checked;
}

// A stakes file in a fresh folder, held as the session holds it.
struct TStakesEnv {
    // Declared before hold and file so the folder outlives them: members are destroyed in reverse
    // order, file first, then the lock, then the folder.
    TTempDir dir;
    TExclusiveFile hold;
    TStakesFile file;

    std::string Path() const { return dir.File("Zentrix_8x20.lsk"); }
    TStakesOpenReport Open() {
        // The lock is opened only once; a later Open after file.Close reuses it, so the file
        // reopens without the folder being released.
        if (!hold.IsOpen()) hold.Open(Path());
        return file.Open(hold);
    }
};

}  // namespace zentrix::test
