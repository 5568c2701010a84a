#include "app/session_change.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/session.h"
#include "core/demo_archive.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace zentrix {
namespace {

using C = TChange;
using P = TUiPart;
using R = TReaction;

TEST(ChangeChannel, ReactionsRunInTheirOrderThenTheRepaints) {
    test::TFakeUi ui;
    TChangeChannel channel(ui);
    std::vector<std::string> calls;
    auto record = [&](const char* name) {
        return [&calls, &ui, name](const TChangeNote& n) {
            calls.push_back(std::string(name) + ":" + std::to_string(ui.invalidated.size()) +
                            (n.forceViews ? ":forced" : ""));
        };
    };
    // Subscribed against their order: the order is the reactions', not the subscriptions'.
    TSubscription stakes = channel.Subscribe(R::StakesCheck, {C::ArchiveEdited}, record("stakes"));
    TSubscription grid = channel.Subscribe(R::GridViews, kViewInputs, record("grid"));
    TSubscription table = channel.Subscribe(R::StatTable, kViewInputs, record("table"));
    TSubscription gone = channel.Subscribe(R::Charts, kViewInputs, record("charts"));
    gone.Reset();

    (void)channel.Announce(C::ArchiveEdited);
    EXPECT_EQ(calls, (std::vector<std::string>{"table:0", "grid:0", "stakes:0"}));
    EXPECT_EQ(ui.invalidated, (std::vector<P>{P::DrawsList, P::DrawsOffset}));

    // A run suspends the views, not the other reactions; forcing comes from the change.
    calls.clear();
    channel.SuspendViews(true);
    (void)channel.Announce(C::ArchiveEdited);
    channel.SuspendViews(false);
    (void)channel.Announce(C::SettingsApplied);
    EXPECT_EQ(calls, (std::vector<std::string>{"stakes:2", "table:4:forced", "grid:4:forced"}));

    // A reaction may announce a change of its own and end a subscription meanwhile.
    calls.clear();
    ui.invalidated.clear();
    TSubscription nested =
        channel.Subscribe(R::MethodRegistry, {C::ShreddingApplied}, [&](const TChangeNote&) {
            (void)channel.Announce(C::RegistryRebuilt);
            stakes.Reset();
        });
    (void)channel.Announce(C::ShreddingApplied);
    (void)channel.Announce(C::ArchiveEdited);
    EXPECT_EQ(ui.invalidated, (std::vector<P>{P::MethodLists, P::DrawsList, P::DrawsOffset}));
    EXPECT_EQ(calls, (std::vector<std::string>{"table:1", "grid:1"}));

    // Every reaction runs; the announcement carries the first failure, for the action.
    int after = 0;
    TSubscription first = channel.Subscribe(R::CardColours, {C::RunEnded}, [](const TChangeNote&) {
        return TActionResult::Failed("первая");
    });
    TSubscription second = channel.Subscribe(R::Watcher, {C::RunEnded}, [&](const TChangeNote&) {
        ++after;
        return TActionResult::Failed("вторая");
    });
    EXPECT_EQ(channel.Announce(C::RunEnded).Error(), "первая");
    EXPECT_EQ(after, 1);
}

// Which reactions of the session and which repaints follow each change.
TEST(SessionChanges, EachChangeRunsItsReactionsThenRepaintsItsParts) {
    struct TCase {
        TChange change;
        std::vector<TReaction> reactions;
        std::vector<TUiPart> repaints;
    };
    const std::vector<R> views{R::StatTable, R::Charts, R::GridViews};
    const std::vector<R> viewsAndCheck{R::StatTable, R::Charts, R::GridViews, R::StakesCheck};
    const std::vector<R> settings{R::MethodRegistry, R::CardColours, R::StatTable, R::Charts,
                                  R::GridViews};
    const std::vector<TCase> cases = {
        {C::ArchiveLoaded, {}, {P::DrawsList, P::DrawsOffset}},
        {C::ArchiveEdited, viewsAndCheck, {P::DrawsList, P::DrawsOffset}},
        {C::ArchiveAppended, views, {P::DrawsList, P::DrawsOffset}},
        {C::DownloadFinished, {R::StakesCheck}, {P::StakesList, P::Actions}},
        {C::DrawsListChanged, {}, {P::DrawsList, P::DrawsOffset}},
        {C::DrawsOrderToggled, views, {P::DrawsList}},
        {C::ReferenceDrawMoved, views, {P::DrawsOffset, P::DrawsList}},
        {C::WorkingListChanged, {}, {P::CombList}},
        {C::FilterLogChanged, {}, {P::FilterLog}},
        {C::SettingsApplied, settings, {P::DrawsList, P::CombList}},
        {C::ShreddingApplied, {R::MethodRegistry, R::CardColours}, {}},
        {C::RegistryRebuilt, {}, {P::MethodLists}},
        {C::FavouritesApplied, views, {}},
        {C::StatTableChanged, {}, {P::StatTable}},
        {C::DrawCardBuilt, {}, {P::DrawCard}},
        {C::LayoutSchemeBuilt, {}, {P::LayoutScheme}},
        {C::LayoutComparisonsBuilt, {}, {P::LayoutComparisons}},
        {C::WeekTableBuilt, {}, {P::WeekTable}},
        {C::DrawsGraphBuilt, {}, {P::DrawsGraph}},
        {C::ScenarioChanged, {}, {P::ScenarioList}},
        {C::StakesChanged, {}, {P::StakesList}},
        {C::RatingsChanged, {}, {P::RatingsList, P::Actions}},
        {C::RegularsChanged, {}, {P::RegularsList}},
        {C::CatalogChanged, {}, {P::ScenarioCatalog, P::Actions}},
        {C::ActionsChanged, {}, {P::Actions}},
        {C::SessionStarted, views, {}},
        {C::RunEnded, views, {}},
        {C::ViewShown, views, {}},
    };
    ASSERT_EQ(cases.size(), static_cast<size_t>(kChangeCount));
    test::TTempDir dir;
    test::TFakeUi ui;
    TMainSession session(dir.Path(), ui);
    for (const TCase& c : cases) {
        SCOPED_TRACE(ChangeName(c.change));
        EXPECT_EQ(session.Core().Changes().ReactionsTo(c.change), c.reactions);
        // Announced where nothing reacts, the change repaints exactly its parts.
        test::TFakeUi bare;
        TChangeChannel channel(bare);
        (void)channel.Announce(c.change);
        EXPECT_EQ(bare.invalidated, c.repaints);
    }
}

struct SessionChangesByAction : ::testing::Test {
    test::TTempDir dir;
    test::TFakeUi ui;
    TMainSession session{dir.Path(), ui};
    std::vector<TChange> announced;
    TSubscription watch;

    SessionChangesByAction() {
        (void)session.LoadConfig();
        session.Combs().InitArrays();
        std::vector<TChange> all;
        for (int i = 0; i < kChangeCount; ++i) all.push_back(static_cast<TChange>(i));
        watch = session.Core().Changes().Subscribe(
            R::Watcher, all, [this](const TChangeNote& n) { announced.push_back(n.change); });
    }
    int Count(TChange change) const {
        return static_cast<int>(std::count(announced.begin(), announced.end(), change));
    }
};

TEST_F(SessionChangesByAction, EachActionAnnouncesItsChangeOnce) {
    const std::vector<std::pair<std::function<void()>, TChange>> cases = {
        {[&] { session.Archive().Assign(MakeDemoDraws(10, 1, 45292)); }, C::ArchiveLoaded},
        {[&] { session.Archive().SetDrawsOffset(3); }, C::ReferenceDrawMoved},
        {[&] { (void)session.Combs().GenerateCombs(true, 2, "1;2;3;4;5;6;7;8;9"); },
         C::WorkingListChanged},
        {[&] { (void)session.InitRegistry(); }, C::RegistryRebuilt},
        {[&] { (void)session.Archive().AddDraw(session.Archive().NewDrawRecord()); },
         C::ArchiveEdited},
        {[&] { session.Archive().ToggleSortedDraws(); }, C::DrawsOrderToggled},
    };
    for (const auto& [action, change] : cases) {
        SCOPED_TRACE(ChangeName(change));
        announced.clear();
        action();
        EXPECT_EQ(Count(change), 1);
    }
    // A deletion is an edit like any other: the stakes are checked after it too.
    announced.clear();
    ui.answers.push_back(TMsgResult::Yes);
    ASSERT_TRUE(session.Archive().DeleteDraws({0}).value);
    EXPECT_EQ(Count(C::ArchiveEdited), 1);
    // Parameters: the settings, and the statistics refill their lists on them.
    announced.clear();
    (void)session.Config().ApplyParams(session.Config().Data());
    EXPECT_EQ(Count(C::SettingsApplied), 1);
    EXPECT_EQ(Count(C::RegistryRebuilt), 1);
}

TEST_F(SessionChangesByAction, EverySubscriberAddsItsInformationRows) {
    (void)session.InitRegistry();
    session.Archive().Assign(MakeDemoDraws(10, 1, 45292));
    const size_t statRows = session.Archive().InfoProperties(0).size();
    {
        TSubscription page = session.Core().Queries().infoRows.Subscribe(
            [](const TInfoRowsQuery&, std::vector<TInfoProperty>& rows) {
                rows.push_back({"Своя", "1"});
            });
        const std::vector<TInfoProperty> rows = session.Archive().InfoProperties(0);
        ASSERT_EQ(rows.size(), statRows + 1);
        EXPECT_EQ(rows.back(), (TInfoProperty{"Своя", "1"}));
    }
    // The page is gone: its rows with it, the statistics' stay.
    EXPECT_EQ(session.Archive().InfoProperties(0).size(), statRows);
    EXPECT_GT(statRows, 2u);
}

}  // namespace
}  // namespace zentrix
