/*
 * Checks what the main window keeps between starts and how it lays itself out. It covers stored
 * splitter sizes, the excluded draws count and the chosen statistic, placement on the screen, the
 * selection after editing a draw, deleting by key, the first start and a small screen. It also
 * covers sorting a large statistics table, the list of pages, and which listeners each change
 * reaches. Most tests seed the settings file (".frm") through Started, open the window on a
 * temporary folder with an archive and act on it. They then close it with Close, which writes the
 * settings, and read keys back with StoredInt. TProbePage shows how one more page plugs into the
 * frame, its settings and its change notices.
 */
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusTipEvent>
#include <QTest>
#include <QXYSeries>

#include "app/session.h"
#include "core/draw_dialog.h"
#include "gui/action_list.h"
#include "gui/card_tab.h"
#include "gui/combs_page.h"
#include "gui/draw_dialog.h"
#include "gui/draws_page.h"
#include "gui/frozen_column.h"
#include "gui/graphs_tab.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/kept_splitter.h"
#include "gui/layout_tab.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/page.h"
#include "gui/qt_ui_port.h"
#include "gui/ratings_page.h"
#include "gui/regulars_page.h"
#include "gui/scenario_page.h"
#include "gui/series_chart.h"
#include "gui/stakes_page.h"
#include "gui/stats_tab.h"
#include "gui/systems_page.h"
#include "gui/week_tab.h"
#include "support/temp_dir.h"
#include "util/files.h"
#include "util/ini.h"
#include "util/program_folder.h"
#include "util/strings.h"

namespace zentrix::gui {

namespace {

std::unique_ptr<TFormMain> Open(const std::string& folder) {
    return test::OpenWindow(folder);
}

// Closes the window as the user does; its settings are written.
void Close(std::unique_ptr<TFormMain>& window) {
    // close runs first, as when the user closes the window; reset then destroys it, so later file
    // reads see what was written.
    window->close();
    window.reset();
}

using test::WriteArchive;

int StoredInt(const std::string& folder, const char* key) {
    // -12345 comes back when a key is missing, so the tests can tell a missing key from a stored
    // -1.
    return TIniFile(ProgramFile(folder, ".frm")).ReadInteger("TFormMain", key, -12345);
}

// A window settings file of a start that already happened (no first-run dialog).
std::string Started(const std::string& more = {}) {
    // Each key in more must end with "\r\n"; they are appended after PrefetchsInit.
    return "[TFormMain]\r\nPrefetchsInit=1\r\n" + more;
}

// For each item in the list of statistics, looks up its registry entry and asks the entry's class
// for its code; the first match gives the position, which callers pass to ChooseMethod as the box
// index, and -1 means no match.
int MethodPosition(TFormMain& w, const std::string& code) {
    const auto& items = w.Session().Stats().MethodLists().Stats;
    const TStatList& registry = w.Session().Stats().Registry();
    for (size_t i = 0; i < items.size(); ++i) {
        const TStatMethod& m = registry.MethodAt(items[i].Entry);
        if (m.Class->CodeOf(m.Index) == code) return static_cast<int>(i);
    }
    return -1;
}

void ChooseMethod(TFormMain& w, int position) {
    QComboBox* box = w.StatsTab()->MethodBox();
    box->setCurrentIndex(position);
    // setCurrentIndex alone does not emit activated, which Qt sends only for a user's choice, so
    // it is emitted by hand.
    emit box->activated(position);
}

}  // namespace

// A page of a tab still to come: its own files and the one line that adds it. It follows the
// change it shows itself.
class TProbePage : public QWidget, public TPage {
  public:
    // Subscribes as a Watcher to ScenarioChanged only and records each change it receives in seen;
    // changes_ holds the subscription for the page's lifetime.
    explicit TProbePage(TSessionCore& core)
        : changes_(core.Changes().Subscribe(
              TReaction::Watcher, {TChange::ScenarioChanged},
              [this](const TChangeNote& n) { seen.push_back(n.change); }, "ProbePage")) {}
    std::vector<TChange> seen;
    void RestoreSettings(TWindowSettings&) override {}
    // A fixed 77 that the test finds in the file after closing, proving the frame calls
    // StoreSettings on an added page.
    void StoreSettings(TWindowSettings& settings) override {
        settings.Ini().WriteInteger(TWindowSettings::kMainSection, "ProbeHeight", 77);
    }

  private:
    TSubscription changes_;
};

class TestWindowState : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    // Sizes, the excluded draws count and the statistic survive restarts unchanged, also for a
    // page never opened.
    void restartsKeepWhatWasStored() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 120);
        // Seeds the stored sizes and the excluded draws count before the first start.
        AtomicWriteFile(ProgramFile(dir.Path(), ".frm"),
                        Started("DrawsStatHeight=311\r\nFiltersHeight=150\r\nLeftPanelWidth="
                                "480\r\nDrawsExclude=7\r\n"));
        QString method;
        // Five start and close cycles; each must read back exactly what the one before it wrote.
        for (int cycle = 0; cycle < 5; ++cycle) {
            auto w = Open(dir.Path());
            QCOMPARE(w->CombsPage()->ExcludeSpin()->value(), 7);
            QCOMPARE(w->StatsTab()->Splitter()->sizes().value(1), 311);
            QCOMPARE(w->CombsPage()->Splitter()->KeptSize(-1), 150);
            if (cycle == 0) {
                QCOMPARE(w->StatsTab()->MethodBox()->currentIndex(), 0);
                // Only the first cycle chooses the statistic at index 3; later cycles must restore
                // it from the file.
                ChooseMethod(*w, 3);
                method = w->StatsTab()->MethodBox()->currentText();
            }
            QCOMPARE(w->StatsTab()->MethodBox()->currentText(), method);
            // Resizing the window moves the table's edge, not the chart's height.
            w->resize(w->width() - 40, w->height() - 20);
            QApplication::processEvents();
            QCOMPARE(w->StatsTab()->Splitter()->sizes().value(1), 311);
            Close(w);
            QCOMPARE(StoredInt(dir.Path(), "DrawsStatHeight"), 311);
            QCOMPARE(StoredInt(dir.Path(), "FiltersHeight"), 150);
            QCOMPARE(StoredInt(dir.Path(), "LeftPanelWidth"), 480);
            QCOMPARE(StoredInt(dir.Path(), "DrawsExclude"), 7);
        }
    }

    // Designed sizes: what the first run stores is read back as is, however often it restarts;
    // the combinations page that was never opened stores no bogus height.
    void designedSizesDoNotDrift() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 50);
        AtomicWriteFile(ProgramFile(dir.Path(), ".frm"), Started());
        int first = -1;
        for (int cycle = 0; cycle < 4; ++cycle) {
            auto w = Open(dir.Path());
            Close(w);
            const int height = StoredInt(dir.Path(), "DrawsStatHeight");
            // The first cycle's stored height becomes the value that every later cycle must
            // repeat.
            if (cycle == 0) first = height;
            QVERIFY(height > 50);
            QCOMPARE(height, first);
            // -1 rather than the -12345 of a missing key: the key is written, with -1 for the page
            // that never opened.
            QCOMPARE(StoredInt(dir.Path(), "FiltersHeight"), -1);
        }
    }

    void methodKeptAfterTheFavouritesManager() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 60);
        AtomicWriteFile(ProgramFile(dir.Path(), ".frm"), Started());
        auto w = Open(dir.Path());
        const int knm = MethodPosition(*w, "KNM2");
        QVERIFY(knm > 0);
        ChooseMethod(*w, knm);
        const QString caption = w->StatsTab()->MethodBox()->currentText();
        // The favourites dialog is accepted unchanged.
        ModalHooks().dialogActions.push_back([](QDialog* d) { d->accept(); });
        // Action 8 of the statistics tab opens the favourites manager.
        w->StatsTab()->Actions()[8]->trigger();
        QCOMPARE(w->StatsTab()->MethodBox()->currentText(), caption);
        QCOMPARE(w->Session().Stats().SelectedCaption(), caption.toStdString());
    }

    void placementIsFittedToTheScreen() {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const QRect area = screen->availableGeometry();
        const int ppi = static_cast<int>(screen->logicalDotsPerInch());
        // Each stored placement lies outside the available area in size or in position, and each
        // must be brought onto it.
        for (const char* norm :
             {"0,0,300000,200000", "9000,9000,9800,9600", "-5000,-5000,-4200,-4400"}) {
            test::TTempDir dir;
            AtomicWriteFile(ProgramFile(dir.Path(), ".frm"),
                            Started("PixelsPerInch=" + std::to_string(ppi) +
                                    "\r\nShowCmd=1\r\nNormPos=" + norm + "\r\n"));
            auto w = Open(dir.Path());
            // On the screen; no larger than it unless the window cannot be made that small.
            const QRect g = w->geometry();
            QVERIFY2(area.contains(g.topLeft()), norm);
            QVERIFY(g.width() <= std::max(area.width(), w->minimumSizeHint().width()));
            QVERIFY(g.height() <= std::max(area.height(), w->minimumSizeHint().height()));
            Close(w);
        }
    }

    void editedRowStaysSelected() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 30);
        AtomicWriteFile(ProgramFile(dir.Path(), ".frm"), Started());
        auto w = Open(dir.Path());
        TListView* list = w->DrawsPage()->List();
        list->selectRow(4);
        QString title;
        ModalHooks().dialogActions.push_back([&title](QDialog* d) {
            title = d->windowTitle();
            // The edit is accepted with new numbers, so the list is rebuilt while the row is
            // selected.
            static_cast<TFormDraw*>(d)->NumbersEdit()->setText("1;2;3;4;5;6;7;8;3");
            d->accept();
        });
        QAction* edit = w->DrawsPage()->Actions()[1];
        w->Actions().UpdateNow();
        edit->trigger();
        QCOMPARE(title, QString(kDrawEditDialogTitle));
        // After the edit row 4 is still both focused and the only selected row.
        QCOMPARE(list->FocusedRow(), 4);
        QCOMPARE(list->SelectedRows(), std::vector<int>{4});
        w->Actions().UpdateNow();
        // Actions 1 to 3 of the page stay enabled, so they still see a selection.
        for (int a : {1, 2, 3}) QVERIFY(w->DrawsPage()->Actions()[a]->isEnabled());
    }

    void offsetScrollsAndDeleteKeyDeletes() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 400);
        AtomicWriteFile(ProgramFile(dir.Path(), ".frm"), Started());
        auto w = Open(dir.Path());
        TListView* list = w->DrawsPage()->List();
        // An offset of 350 scrolls the list so that row 350 lies inside the viewport.
        w->DrawsPage()->OffsetSpin()->setValue(350);
        QApplication::processEvents();
        const QRect row = list->visualRect(list->model()->index(350, 0));
        QVERIFY(list->viewport()->rect().intersects(row));

        list->setFocus();
        list->selectRow(0);
        w->Actions().UpdateNow();
        ModalHooks().answers.push_back(TMsgResult::Yes);
        // Delete on the focused list asks the question once; the queued Yes confirms it, and the
        // archive drops from 400 to 399.
        QTest::keyClick(list, Qt::Key_Delete);
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        QCOMPARE(QString::fromStdString(ModalHooks().shownMessages[0].text),
                 QString("Удалить выделенную запись?"));
        QCOMPARE(w->Session().Archive().Count(), 399);
    }

    // The first start shows the window alone; the help dialog comes only when the setting asks
    // for it (and its ticked box turns it off, see the main window's tests).
    void firstStartShowsNoHelpDialog() {
        test::TTempDir dir;
        int shown = 0;
        // The callback counts any dialog shown; the folder starts with neither a settings file nor
        // an archive.
        ModalHooks().dialogActions.push_back([&shown](QDialog* d) {
            ++shown;
            d->reject();
        });
        auto w = Open(dir.Path());
        Close(w);
        w = Open(dir.Path());
        Close(w);
        QCOMPARE(shown, 0);
        // The callback is still queued, never used, so no dialog opened in either start; it is
        // cleared so it cannot reach a later slot.
        QCOMPARE(ModalHooks().dialogActions.size(), size_t(1));
        ModalHooks().dialogActions.clear();
        QVERIFY(ModalHooks().shownMessages.empty());
    }

    void layoutFitsASmallScreen() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 100);
        AtomicWriteFile(ProgramFile(dir.Path(), ".frm"), Started());
        auto w = Open(dir.Path());
        QVERIFY2(w->minimumSizeHint().width() <= 1024,
                 qPrintable(QString::number(w->minimumSizeHint().width())));
        w->resize(1024, 700);
        QApplication::processEvents();
        const QString before = w->Panel(TStatusPanel::Archive)->text();
        // A status tip twenty times the length of one phrase must not widen the window or change
        // the archive panel's text.
        QStatusTipEvent tip(QString("Очень длинная подсказка ").repeated(20));
        QApplication::sendEvent(w.get(), &tip);
        QApplication::processEvents();
        QCOMPARE(w->width(), 1024);
        QCOMPARE(w->Panel(TStatusPanel::Archive)->text(), before);
        QVERIFY(w->Panel(TStatusPanel::Archive)->width() >=
                w->Panel(TStatusPanel::Archive)->sizeHint().width());
        QVERIFY(w->Panel(TStatusPanel::NextDraw)->width() >=
                w->Panel(TStatusPanel::NextDraw)->sizeHint().width());
        QVERIFY(!w->CombsPage()->List()->horizontalHeader()->stretchLastSection());

        // "Значение" stays in view while the statistics table scrolls sideways.
        TListView* table = w->StatsTab()->Table();
        // A TFrozenColumn child covers the first column; after scrolling fully right it must stay
        // visible, show the table's first cell and sit at the frame edge.
        auto* frozen = table->findChild<TFrozenColumn*>();
        QVERIFY(frozen && frozen->isVisible());
        table->horizontalScrollBar()->setValue(table->horizontalScrollBar()->maximum());
        QApplication::processEvents();
        QVERIFY(frozen->isVisible());
        QCOMPARE(frozen->model()->index(0, 0).data(), table->model()->index(0, 0).data());
        QCOMPARE(frozen->x(), table->frameWidth());
    }

    // A header click only re-sorts: the drawn chart stays. The times of a large table are
    // logged for the record.
    void largeTableSortsWithoutRedrawingTheChart() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 10000);
        // DrawsStatLen=10000 makes the statistic span the whole archive, which yields more than
        // 1000 table rows.
        AtomicWriteFile(ProgramFile(dir.Path(), ".frm"), Started("DrawsStatLen=10000\r\n"));
        auto w = Open(dir.Path());
        const int knm = MethodPosition(*w, "KNM4");
        QVERIFY(knm > 0);
        QElapsedTimer timer;
        timer.start();
        ChooseMethod(*w, knm);
        w->repaint();  // painted too
        qInfo("KNM4 over 10000 draws chosen and shown: %lld ms", timer.restart());
        QAbstractItemModel* model = w->StatsTab()->Table()->model();
        QVERIFY(model->rowCount() > 1000);
        QChart* chart = w->StatsTab()->Chart()->chart();
        // The series list is kept, so the same series objects after the header clicks show the
        // chart was not built again.
        const QList<QAbstractSeries*> series = chart->series();
        QVERIFY(!series.isEmpty());
        timer.restart();
        emit w->StatsTab()->Table()->horizontalHeader()->sectionClicked(kColValue);
        w->repaint();
        qInfo("header click on %d rows: %lld ms", model->rowCount(), timer.restart());
        QCOMPARE(chart->series(), series);
        QCOMPARE(w->Session().Stats().Table().SortColumn(), int(kColValue));
        // Reduced to a drawable line, and said so.
        auto* line = qobject_cast<QXYSeries*>(series.front());
        // The line holds at most kMaxChartPoints plus two points.
        QVERIFY(line && line->count() <= TSeriesChart::kMaxChartPoints + 2);
        QVERIFY(chart->title().startsWith("Значений: "));
        emit w->StatsTab()->Table()->horizontalHeader()->sectionClicked(kColFact);
        w->repaint();
        qInfo("header click on \"Факт\": %lld ms", timer.restart());
        w->StatsTab()->Table()->scrollToBottom();
        w->repaint();
        qInfo("scroll to the last row: %lld ms", timer.restart());
        QVERIFY(w->StatsTab()->Chart()->grab().save(ZENTRIX_SCREENSHOT_DIR "/knm4_chart.png"));
    }

    // The frame holds its pages in a list; one more plugs in with one call.
    void pagesAreAListTheFrameLoopsOver() {
        test::TTempDir dir;
        WriteArchive(dir.Path(), 20);
        AtomicWriteFile(ProgramFile(dir.Path(), ".frm"), Started());
        auto w = Open(dir.Path());
        // The frame's list holds twelve pages in this order.
        const std::vector<TPage*> pages{w->DrawsPage(),    w->CombsPage(),   w->StatsTab(),
                                        w->GraphsTab(),    w->CardTab(),     w->LayoutTab(),
                                        w->WeekTab(),      w->StakesPage(),  w->RatingsPage(),
                                        w->RegularsPage(), w->SystemsPage(), w->ScenarioPage()};
        QCOMPARE(w->Pages(), pages);
        // AddPage places the probe as the last tab, with the given title.
        auto* probe = w->AddPage(w->MainPages(), new TProbePage(w->Session().Core()), "Проба");
        QCOMPARE(w->MainPages()->tabText(w->MainPages()->count() - 1), QString("Проба"));
        (void)w->Session().Core().Announce(TChange::ScenarioChanged);
        (void)w->Session().Core().Announce(TChange::ArchiveLoaded);
        // Only ScenarioChanged reaches the probe; ArchiveLoaded, to which it did not subscribe,
        // leaves no record.
        QCOMPARE(probe->seen, (std::vector<TChange>{TChange::ScenarioChanged}));
        Close(w);
        // Closing stored the probe's 77, so an added page takes part in storing settings.
        QCOMPARE(StoredInt(dir.Path(), "ProbeHeight"), 77);
    }

    // Which listeners of the window each change reaches, after the session's own: only the
    // pages that show what changed, the status bar's counts and the action list (whose
    // availability follows every change).
    void eachChangeReachesThePagesThatShowIt() {
        using C = TChange;
        using L = std::vector<std::string>;
        test::TTempDir dir;
        WriteArchive(dir.Path(), 20);
        AtomicWriteFile(ProgramFile(dir.Path(), ".frm"), Started());
        auto w = Open(dir.Path());
        const std::vector<std::pair<TChange, L>> cases = {
            {C::ArchiveLoaded, {"DrawsPage"}},
            {C::ArchiveEdited, {"DrawsPage"}},
            {C::ArchiveAppended, {"DrawsPage"}},
            {C::DownloadFinished, {}},
            {C::DrawsOrderToggled, {"DrawsPage"}},
            {C::ReferenceDrawMoved, {"DrawsPage"}},
            {C::WorkingListChanged, {"CombsPage"}},
            {C::CombsSelected, {"CombsPage"}},
            {C::FilterLogChanged, {"CombsPage"}},
            {C::SettingsApplied, {"DrawsPage", "CombsPage"}},
            {C::ShreddingApplied, {}},
            {C::RegistryRebuilt, {"StatsTab", "GraphsTab"}},
            {C::FavouritesApplied, {}},
            {C::StatTableChanged, {"StatsTab"}},
            {C::DrawCardBuilt, {"CardTab"}},
            {C::LayoutSchemeBuilt, {"LayoutTab"}},
            {C::LayoutComparisonsBuilt, {"LayoutTab"}},
            {C::WeekTableBuilt, {"WeekTab"}},
            {C::DrawsGraphBuilt, {"GraphsTab"}},
            {C::ScenarioChanged, {"ScenarioPage"}},
            {C::StakesChanged, {"StakesPage"}},
            {C::RatingsChanged, {"RatingsPage"}},
            {C::RegularsChanged, {"RegularsPage"}},
            {C::CatalogChanged, {"CatalogPanel"}},
            {C::SystemsChanged, {"SystemsPage"}},
            {C::ActionsChanged, {}},
            {C::SessionStarted, {}},
            {C::RunStarted, {"DrawsPage", "CombsPage", "StatsTab"}},
            {C::RunEnded, {"DrawsPage", "CombsPage", "StatsTab"}},
            {C::ViewShown, {}},
        };
        // One case per change, so a new kind of change without a case here fails this count.
        QCOMPARE(cases.size(), size_t(kChangeCount));
        // Listeners that the session registers itself; they are filtered out before comparing.
        const std::vector<std::string> session{"MethodRegistry", "CardColours", "StatTable",
                                               "Charts",         "GridViews",   "StakesCheck",
                                               "StatusPanels"};
        for (const auto& [change, pages] : cases) {
            std::vector<std::string> window;
            for (const std::string& name : w->Session().Core().Changes().ListenersOf(change))
                if (std::find(session.begin(), session.end(), name) == session.end())
                    window.push_back(name);
            L expected = pages;
            // Actions is expected last in every list, after the pages, because the comparison is
            // ordered.
            expected.push_back("Actions");
            // On a mismatch the failure names the change and the window listeners actually found.
            if (window != expected)
                QFAIL(qPrintable(QString("%1: %2").arg(ChangeName(change), Q(Join(window, ", ")))));
        }
        Close(w);
    }
};

ZENTRIX_GUI_TEST(TestWindowState);

}  // namespace zentrix::gui

#include "window_state_test.moc"
