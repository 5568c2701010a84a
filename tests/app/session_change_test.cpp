/*
 * Tests the change channel: listeners subscribe with a reaction kind and a set of changes, and
 * each announcement calls the matching listeners in the order of their reactions rather than the
 * order they subscribed. The first tests use a bare channel to cover suspension of views, nested
 * announcements, ending a subscription midway, and the first failure being kept. A table then
 * checks which reactions a fresh session wires to each change. The fixture tests check that
 * session actions announce their change exactly once, and that info-row query subscribers add rows
 * only while they are subscribed.
 */
#include "app/session_change.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "app/session.h"
#include "core/demo_archive.h"
#include "support/fake_ui.h"
#include "support/temp_dir.h"

namespace zentrix {
namespace {

using C = TChange;
using R = TReaction;

TEST(ChangeChannel, ListenersRunInTheirOrder) {
    TChangeChannel channel;
    std::vector<std::string> calls;
    // Each listener appends its name, plus ":forced" when the note's forceViews is set, so one
    // expected vector checks both which listeners ran and whether views were forced.
    auto record = [&](const char* name) {
        return [&calls, name](const TChangeNote& n) {
            calls.push_back(std::string(name) + (n.forceViews ? ":forced" : ""));
        };
    };
    // Subscribed against their order: the order is the reactions', not the subscriptions'.
    TSubscription page = channel.Subscribe(R::Watcher, {C::ArchiveEdited}, record("page"));
    TSubscription stakes = channel.Subscribe(R::StakesCheck, {C::ArchiveEdited}, record("stakes"));
    TSubscription grid = channel.Subscribe(R::GridViews, ViewInputs(), record("grid"));
    TSubscription table = channel.Subscribe(R::StatTable, ViewInputs(), record("table"));
    TSubscription gone = channel.Subscribe(R::Charts, ViewInputs(), record("charts"));
    // Charts would otherwise run between table and grid, as in the session table below; the reset
    // ends its subscription before any announcement, so "charts" never appears.
    gone.Reset();

    (void)channel.Announce(C::ArchiveEdited);
    EXPECT_EQ(calls, (std::vector<std::string>{"table", "grid", "stakes", "page"}));

    // A run suspends the views, not the other listeners; forcing comes from the change's rule.
    calls.clear();
    // While views are suspended, ArchiveEdited reaches only stakes and page.
    channel.SuspendViews(true);
    (void)channel.Announce(C::ArchiveEdited);
    channel.SuspendViews(false);
    (void)channel.Announce(C::SettingsApplied);
    // Stakes and page do not subscribe to SettingsApplied, so only the two views run, and both are
    // forced.
    EXPECT_EQ(calls, (std::vector<std::string>{"stakes", "page", "table:forced", "grid:forced"}));

    // A listener may announce a change of its own and end a subscription meanwhile.
    calls.clear();
    TSubscription nested =
        channel.Subscribe(R::MethodRegistry, {C::ShreddingApplied}, [&](const TChangeNote&) {
            (void)channel.Announce(C::ArchiveEdited);
            // The reset comes after the inner announcement, so that announcement still reaches
            // stakes.
            stakes.Reset();
        });
    (void)channel.Announce(C::ShreddingApplied);
    // These calls come from the inner ArchiveEdited alone, because no other listener subscribes to
    // ShreddingApplied.
    EXPECT_EQ(calls, (std::vector<std::string>{"table", "grid", "stakes", "page"}));
    calls.clear();
    (void)channel.Announce(C::ArchiveEdited);
    // Stakes stays unsubscribed after the nested reset, so only the other three remain.
    EXPECT_EQ(calls, (std::vector<std::string>{"table", "grid", "page"}));

    // Every listener runs; the announcement carries the first failure, for the action.
    int after = 0;
    TSubscription first = channel.Subscribe(R::CardColours, {C::RunEnded}, [](const TChangeNote&) {
        return TActionResult::Failed("первая");
    });
    TSubscription second = channel.Subscribe(R::Watcher, {C::RunEnded}, [&](const TChangeNote&) {
        ++after;
        return TActionResult::Failed("вторая");
    });
    // CardColours is called before Watcher, so its "первая" is the first failure kept; if Watcher
    // ran first, the error would read "вторая".
    EXPECT_EQ(channel.Announce(C::RunEnded).Error(), "первая");
    // The second listener still ran even though the first one failed.
    EXPECT_EQ(after, 1);
}

TEST(ChangeChannel, ANoteCarriesItsSubjectToTheListener) {
    TChangeChannel channel;
    std::vector<TChangeNote> got;
    TSubscription stakes = channel.Subscribe(R::Watcher, {C::StakesChanged},
                                             [&](const TChangeNote& n) { got.push_back(n); });
    // The note carries edit, rows and reveal beyond its change, and the listener must receive all
    // three unchanged.
    TChangeNote note{C::StakesChanged};
    note.edit = TEdit::Added;
    note.rows = {4, 6};
    note.reveal = true;
    (void)channel.Announce(note);
    (void)channel.Announce(C::ArchiveEdited);  // not this listener's
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].edit, TEdit::Added);
    EXPECT_EQ(got[0].rows, (TRows{4, 6}));
    EXPECT_TRUE(got[0].reveal);
    // The channel does not set forceViews for StakesChanged.
    EXPECT_FALSE(got[0].forceViews);
}

// Which of the session's listeners each change reaches, in their order. The window's pages
// come after these (TestWindowState::eachChangeReachesThePagesThatShowIt).
TEST(SessionChanges, EachChangeReachesItsListeners) {
    using L = std::vector<std::string>;
    // The reaction names come back in calling order, so the three views appear as StatTable,
    // Charts, GridViews wherever they are listed.
    const L views{"StatTable", "Charts", "GridViews"};
    auto with = [](L a, const L& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const L archive{"StatusPanels"};
    const std::vector<std::pair<TChange, L>> cases = {
        {C::ArchiveLoaded, archive},
        {C::ArchiveEdited, with(views, {"StakesCheck", "StatusPanels"})},
        {C::ArchiveAppended, with(views, archive)},
        {C::DownloadFinished, {"StakesCheck"}},
        {C::DrawsOrderToggled, views},
        {C::ReferenceDrawMoved, with(views, archive)},
        {C::WorkingListChanged, {"StatusPanels"}},
        {C::CombsSelected, {}},
        {C::FilterLogChanged, {}},
        {C::SettingsApplied, with({"MethodRegistry", "CardColours"}, views)},
        {C::ShreddingApplied, {"MethodRegistry", "CardColours"}},
        {C::RegistryRebuilt, {}},
        {C::FavouritesApplied, views},
        {C::StatTableChanged, {}},
        {C::DrawCardBuilt, {}},
        {C::LayoutSchemeBuilt, {}},
        {C::LayoutComparisonsBuilt, {}},
        {C::WeekTableBuilt, {}},
        {C::DrawsGraphBuilt, {}},
        {C::ScenarioChanged, {}},
        {C::StakesChanged, {"StatusPanels"}},
        {C::RatingsChanged, {"StatusPanels"}},
        {C::RegularsChanged, {}},
        {C::CatalogChanged, {}},
        {C::SystemsChanged, {}},
        {C::ActionsChanged, {}},
        {C::SessionStarted, views},
        {C::RunStarted, {}},
        {C::RunEnded, views},
        {C::ViewShown, views},
    };
    ASSERT_EQ(cases.size(), static_cast<size_t>(kChangeCount));
    test::TTempDir dir;
    test::TFakeUi ui;
    TMainSession session(dir.Path(), ui);
    for (int i = 0; i < kChangeCount; ++i) {
        const auto& [change, listeners] = cases[size_t(i)];
        SCOPED_TRACE(ChangeName(change));
        EXPECT_EQ(change, static_cast<TChange>(i));
        // A session that has only been constructed already has these reactions subscribed, each
        // list in calling order.
        EXPECT_EQ(session.Core().Changes().ListenersOf(change), listeners);
    }
    // The views follow exactly the changes the rules call their inputs.
    for (TChange change : AllChanges())
        EXPECT_EQ(RuleOf(change).viewInput, std::find(ViewInputs().begin(), ViewInputs().end(),
                                                      change) != ViewInputs().end());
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
        // A single Watcher on every change records all announcements, so Count can tell whether an
        // action announced its change once or more.
        watch = session.Core().Changes().Subscribe(
            R::Watcher, AllChanges(),
            [this](const TChangeNote& n) { announced.push_back(n.change); });
    }
    int Count(TChange change) const {
        return static_cast<int>(std::count(announced.begin(), announced.end(), change));
    }
};

TEST_F(SessionChangesByAction, EachActionAnnouncesItsChangeOnce) {
    // The cases run in order on one session, so the offset of 3 acts on the ten draws loaded just
    // before it. Only the paired change's count is checked, so an action may announce other
    // changes too.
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
        // Clearing before each action confines the count to that action's announcements.
        announced.clear();
        action();
        EXPECT_EQ(Count(change), 1);
    }
    // A deletion is an edit like any other: the stakes are checked after it too.
    announced.clear();
    // A Yes answer is queued on the fake UI before deleting, and the deletion must report success.
    ui.answers.push_back(TMsgResult::Yes);
    ASSERT_TRUE(session.Archive().DeleteDraws({0}).value);
    EXPECT_EQ(Count(C::ArchiveEdited), 1);
    // Parameters: the settings, and the statistics refill their lists on them.
    announced.clear();
    (void)session.Config().ApplyParams(session.Config().Data());
    EXPECT_EQ(Count(C::SettingsApplied), 1);
    // Applying the parameters announces both the settings change and one registry rebuild.
    EXPECT_EQ(Count(C::RegistryRebuilt), 1);
}

TEST_F(SessionChangesByAction, EverySubscriberAddsItsInformationRows) {
    (void)session.InitRegistry();
    session.Archive().Assign(MakeDemoDraws(10, 1, 45292));
    // This baseline holds the rows the session contributes without the extra subscriber.
    const size_t statRows = session.Archive().InfoProperties(0).size();
    {
        // The subscriber appends one row after the rows already collected. Its subscription lives
        // only inside this block, so leaving the block ends it.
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
    // More than two baseline rows proves the statistics contribute rows of their own, so the
    // comparisons above are not between empty lists.
    EXPECT_GT(statRows, 2u);
}

}  // namespace
}  // namespace zentrix
