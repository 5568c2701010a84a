/*
 * Builds the GUI benchmark's list of user actions and the helpers that run the real main window.
 * PrepareFolder writes a synthetic archive when the folder has none and always rewrites the
 * scenario. PrepareRun resets the window settings and removes the stakes and ratings files before
 * each run. OpenBenchWindow shows a window and pumps events until it reports itself initialized.
 * Each action has an optional untimed prepare step, a timed perform step and a verify step that
 * throws on a wrong result. The actions depend on their order: the page actions end on the
 * statistics page, and the method choices end on KNM4, which later actions use.
 */
#include "gui_session.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QTabWidget>
#include <QTest>

#include <filesystem>
#include <stdexcept>

#include "../bench_scenario_lines.h"
#include "app/scenario_run.h"
#include "app/session.h"
#include "core/archive_file.h"
#include "core/demo_archive.h"
#include "gui/action_list.h"
#include "gui/combs_page.h"
#include "gui/export_commands.h"
#include "gui/list_view.h"
#include "gui/modal_hooks.h"
#include "gui/scenario_page.h"
#include "gui/stakes_page.h"
#include "gui/stats_tab.h"
#include "scenario/scenario_file.h"
#include "stakes/stake_make.h"
#include "util/files.h"
#include "util/ini.h"
#include "util/program_folder.h"

namespace zentrix::bench {

namespace {

// With kStakeDraws draws this is 10 stakes per draw.
constexpr int kStakes = 10000;
constexpr int kStakeDraws = 1000;  // the stakes are spread over the last draws
// Entered through the modal hooks' input queue when the test asks for a pass count.
constexpr int kPasses = 20;

void Require(bool condition, const std::string& what) {
    if (!condition) throw std::runtime_error(what);
}

void Trigger(gui::TFormMain& w, QAction* action) {
    // The action states are refreshed first, so a disabled action throws here instead of doing
    // nothing when triggered.
    w.Actions().UpdateNow();
    Require(action->isEnabled(), "disabled: " + action->text().toStdString());
    action->trigger();
    WaitIdle();
}

// Chooses a method in the list as a person does: the list's entry activated.
void ChooseMethod(gui::TFormMain& w, const std::string& code) {
    QComboBox* box = w.StatsTab()->MethodBox();
    const TMethodCatalog& catalog = w.Session().Stats().MethodRegistry();
    // Combo index i is matched against catalog entry i. Activated is emitted by hand because
    // setCurrentIndex alone does not emit activated, which is the signal a person's choice sends.
    for (int i = 0; i < box->count(); ++i)
        if (catalog.EntryCode(catalog.StatsEntry(i)) == code) {
            box->setCurrentIndex(i);
            emit box->activated(i);
            WaitIdle();
            return;
        }
    throw std::runtime_error("no method " + code);
}

void VerifyMethod(gui::TFormMain& w, const std::string& code) {
    const TStatsController& stats = w.Session().Stats();
    Require(stats.HasTable() && stats.MethodRegistry().EntryCode(stats.SelectedEntry()) == code,
            "table of " + code + " not shown");
    // Also compares row counts, so a method that is selected but whose view is not yet filled
    // still fails.
    Require(w.StatsTab()->Table()->model()->rowCount() == stats.Table().RowCount(),
            "table rows not shown");
}

QString Panel(gui::TFormMain& w, TStatusPanel panel) {
    return w.Panel(panel)->text();
}

// Unchecked stakes over the last draws of the archive, ten per draw, on combinations of the
// working list, under twenty comments (the ratings' variants).
std::vector<TStakeRec> StakesToCheck(TMainSession& session) {
    const TCombsArray& list = session.Combs().Combs();
    const int count = session.Archive().Count();
    // 10,000 / 1,000 = 10 stakes for each draw.
    const int perDraw = kStakes / kStakeDraws;
    std::vector<TStakeRec> stakes;
    stakes.reserve(kStakes);
    // With 10,000 draws, first is 9,001: stakes 0 to 9 go on draw 9,001 and stakes 9,990 to 9,999
    // on draw 10,000. With fewer draws than kStakeDraws, first is 1 and the modulo wraps the draw
    // numbers round the archive.
    const int first = std::max(1, count - kStakeDraws + 1);
    for (int i = 0; i < kStakes; ++i) {
        const int draw = first + (i / perDraw) % std::max(1, count - first + 1);
        // Stepping by 7919 spreads the stakes over the working list. The list must not be empty.
        const size_t row = (static_cast<size_t>(i) * 7919u) % list.size();
        // The comments cycle from "Вариант 1" to "Вариант 20" as i grows.
        stakes.push_back(ManualStake(session.Config().Data(), draw, list, list[row],
                                     "Вариант " + std::to_string(i % 20 + 1)));
    }
    return stakes;
}

void AddShowPageActions(std::vector<TGuiAction>& actions) {
    // The pages as the window lists them; each shown once, the statistics page last so the
    // method actions find it current.
    actions.push_back({"show Комбинации",
                       {},
                       [](gui::TFormMain& w) {
                           // Index 1 of the left pages is taken as the combinations page.
                           w.LeftPages()->setCurrentIndex(1);
                           WaitIdle();
                       },
                       [](gui::TFormMain& w) {
                           Require(w.LeftPages()->currentIndex() == 1, "combinations not shown");
                       }});
    const QStringList captions = {"Графики", "Карта",    "Схема",    "Неделя",    "Ставки",
                                  "Рейтинг", "Регуляры", "Сценарий", "Статистика"};
    for (const QString& caption : captions)
        actions.push_back({"show " + caption.toStdString(),
                           {},
                           [caption](gui::TFormMain& w) {
                               QTabWidget* tabs = w.MainPages();
                               // Every visible tab whose text starts with the caption is made
                               // current in turn, so the last match wins and hidden tabs are
                               // skipped.
                               for (int i = 0; i < tabs->count(); ++i)
                                   if (tabs->tabText(i).startsWith(caption) &&
                                       tabs->isTabVisible(i))
                                       tabs->setCurrentIndex(i);
                               WaitIdle();
                           },
                           [caption](gui::TFormMain& w) {
                               QTabWidget* tabs = w.MainPages();
                               Require(tabs->tabText(tabs->currentIndex()).startsWith(caption),
                                       "page not shown: " + caption.toStdString());
                           }});
}

void AddStatsActions(std::vector<TGuiAction>& actions, const std::string& folder) {
    for (const char* code : {"EVEN", "SCV2", "NUMS", "KNM4"}) {
        const std::string c = code;
        actions.push_back({"choose " + c,
                           {},
                           [c](gui::TFormMain& w) { ChooseMethod(w, c); },
                           [c](gui::TFormMain& w) { VerifyMethod(w, c); }});
    }
    actions.push_back({"header click KNM4",
                       {},
                       [](gui::TFormMain& w) {
                           QHeaderView* header = w.StatsTab()->Table()->horizontalHeader();
                           const int column = kColValue;
                           // Clicks the middle of the value column's header section; verify
                           // expects the session's table to be sorted on that column.
                           const QPoint at(header->sectionViewportPosition(column) +
                                               header->sectionSize(column) / 2,
                                           header->height() / 2);
                           QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
                           WaitIdle();
                       },
                       [](gui::TFormMain& w) {
                           Require(w.Session().Stats().Table().SortColumn() == kColValue,
                                   "not sorted");
                       }});
    actions.push_back({"comparison on",
                       {},
                       [](gui::TFormMain& w) { Trigger(w, w.StatsTab()->PrefetchsAction()); },
                       [](gui::TFormMain& w) {
                           Require(w.Session().Stats().NormColumnsShown() &&
                                       !w.StatsTab()->Table()->isColumnHidden(kColNorm),
                                   "comparison not shown");
                           VerifyMethod(w, "KNM4");
                       }});
    actions.push_back({"keep 3 rows",
                       [](gui::TFormMain& w) {
                           gui::TListView* table = w.StatsTab()->Table();
                           table->clearSelection();
                           // Selects the first three rows in the untimed prepare step, so only the
                           // include action is timed.
                           for (int r = 0; r < 3; ++r)
                               table->selectionModel()->select(
                                   table->model()->index(r, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
                           WaitIdle();
                       },
                       [](gui::TFormMain& w) { Trigger(w, w.StatsTab()->IncludeAction()); },
                       [](gui::TFormMain& w) {
                           const int count = w.Session().Combs().Count();
                           // The count must fall between zero and the full list's count, the same
                           // count that undo and generation expect to restore.
                           Require(count > 0 && count < 125970, "list not narrowed");
                           Require(Panel(w, TStatusPanel::Combs) ==
                                       QString("Комбинаций: %1").arg(count),
                                   "count not shown");
                       }});
    actions.push_back({"undo",
                       {},
                       [](gui::TFormMain& w) { Trigger(w, w.CombsPage()->UndoAction()); },
                       [](gui::TFormMain& w) {
                           Require(w.Session().Combs().Count() == 125970, "undo not done");
                       }});
    actions.push_back({"generation",
                       [](gui::TFormMain&) {
                           // Queues an accept for the generation dialog. Verify requires the queue
                           // to be empty again, which shows the dialog really opened and used it.
                           gui::ModalHooks().dialogActions.push_back(
                               [](QDialog* d) { d->accept(); });
                       },
                       [](gui::TFormMain& w) { Trigger(w, w.CombsPage()->GenerateAction()); },
                       [](gui::TFormMain& w) {
                           Require(gui::ModalHooks().dialogActions.empty(), "no generation dialog");
                           Require(w.Session().Combs().Count() == 125970, "not generated");
                       }});
    // The workbook is removed before each export, so the size check sees only this run's file.
    const std::string book = (std::filesystem::path(folder) / "bench-knm4.xlsx").string();
    actions.push_back(
        {"export KNM4",
         [book](gui::TFormMain& w) {
             std::filesystem::remove(book);
             w.StatsTab()->Table()->clearSelection();
             gui::ModalHooks().files.push_back(book);
             gui::ModalHooks().dialogActions.push_back([](QDialog* d) { d->accept(); });
         },
         [](gui::TFormMain& w) { Trigger(w, w.ExportCommands()->Actions()[2]); },
         [book](gui::TFormMain&) {
             Require(FileExists(book) && std::filesystem::file_size(book) > 10000, "no workbook");
         }});
}

void AddRunActions(std::vector<TGuiAction>& actions) {
    actions.push_back(
        {"forecast", [](gui::TFormMain& w) { w.MainPages()->setCurrentWidget(w.ScenarioPage()); },
         [](gui::TFormMain& w) { Trigger(w, w.ScenarioPage()->Commands().forecast); },
         [](gui::TFormMain& w) {
             Require(!w.Session().Run().Running() && w.Session().Run().Passes().size() == 1,
                     "no forecast");
         }});
    actions.push_back(
        {"test " + std::to_string(kPasses) + " passes",
         [](gui::TFormMain&) { gui::ModalHooks().inputs.push_back(std::to_string(kPasses)); },
         [](gui::TFormMain& w) { Trigger(w, w.ScenarioPage()->Commands().test); },
         [](gui::TFormMain& w) {
             Require(w.Session().Run().Passes().size() == size_t(kPasses), "test not run");
         }});
    actions.push_back({"check " + std::to_string(kStakes) + " stakes",
                       [](gui::TFormMain& w) {
                           TStakesController& stakes = w.Session().Stakes();
                           // Replaces the stakes with 10,000 unchecked ones before timing starts.
                           // Verify checks the first and the last record, not every one.
                           stakes.ReplaceRecords(StakesToCheck(w.Session()));
                           w.MainPages()->setCurrentWidget(w.StakesPage());
                           WaitIdle();
                       },
                       [](gui::TFormMain& w) { Trigger(w, w.StakesPage()->Commands().check); },
                       [](gui::TFormMain& w) {
                           const TStakesFile& file = w.Session().Stakes().File();
                           Require(file.Count() == kStakes && file.Read(0).Checked &&
                                       file.Read(kStakes - 1).Checked,
                                   "stakes not checked");
                       }});
}

}  // namespace

void WaitIdle() {
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    // Two empty rounds in a row: a round may post what the next one handles (a deferred
    // update, the repaint it asks for).
    for (int quiet = 0; quiet < 2;) {
        QCoreApplication::sendPostedEvents();
        quiet = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : quiet + 1;
    }
}

void PrepareFolder(const std::string& folder, int draws) {
    std::filesystem::create_directories(folder);
    const std::string archive = ProgramFile(folder, ".ldr");
    // An existing archive is kept, so --draws only takes effect in a folder without one.
    if (!FileExists(archive)) WriteDrawsFile(archive, MakeDemoDraws(draws, 1, 45292));
    WriteScenarioFile(WorkingScenarioPath(folder), kBenchScenario);
}

void PrepareRun(const std::string& folder) {
    // Every run starts from the same window settings, stakes and ratings: nothing asked,
    // nothing downloaded, the catalogs off, the statistics over 10,000 draws.
    for (const char* ext : {".frm", ".lsk", ".lrt"})
        std::filesystem::remove(ProgramFile(folder, ext));
    TIniFile frm(ProgramFile(folder, ".frm"));
    const std::string section = TWindowSettings::kMainSection;
    frm.WriteInteger(section, "DownloadDrawsOnStart", 2);
    frm.WriteBool(section, "AutoUpdates", false);
    frm.WriteBool(section, "SystemsEnabled", false);
    frm.WriteBool(section, "ScriptLibraryOn", false);
    frm.WriteBool(section, "PrefetchsInit", true);
    frm.WriteInteger(section, "DrawsStatLen", 10000);
    frm.UpdateFile();
}

std::unique_ptr<gui::TFormMain> OpenBenchWindow(const std::string& folder) {
    auto window = std::make_unique<gui::TFormMain>(TStartupSwitches{}, folder);
    window->show();
    // When the window is still not initialized after the queue goes quiet, the loop blocks until
    // more events arrive instead of spinning.
    while (!window->Initialized()) {
        WaitIdle();
        if (!window->Initialized()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    WaitIdle();
    return window;
}

std::vector<TGuiAction> GuiActions(const std::string& folder) {
    std::vector<TGuiAction> actions;
    // The groups are added in this order because later actions rely on the pages and tables that
    // earlier actions leave current.
    AddShowPageActions(actions);
    AddStatsActions(actions, folder);
    AddRunActions(actions);
    return actions;
}

}  // namespace zentrix::bench
