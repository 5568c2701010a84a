/*
 * Builds the program's main window around one session and keeps that session's state on screen.
 * The constructor creates, in this order, the UI port, the session, the action list, the status
 * bar, the pages, the actions and the menus, because each step uses what the earlier ones made.
 * Only when the data lock is taken does it load window settings, config and registry. A zero-delay
 * timer then runs Initialize inside the event loop, which initializes the session, runs the
 * startup checks and emits initializationFinished. Window settings are written once, at close or
 * at destruction, as storedSettings_ records.
 */
#include "gui/main_window.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabWidget>
#include <QTimer>

#include <iostream>

#include "app/publisher_links.h"
#include "app/scenario_run.h"
#include "app/session.h"
#include "app/significance_service.h"
#include "app/window_placement.h"
#include "gui/about_dialog.h"
#include "gui/action_list.h"
#include "gui/card_tab.h"
#include "gui/chart_commands.h"
#include "gui/combs_page.h"
#include "gui/download_actions.h"
#include "gui/draws_page.h"
#include "gui/export_commands.h"
#include "gui/first_run_dialog.h"
#include "gui/graphs_tab.h"
#include "gui/grid_table.h"
#include "gui/help_dialog.h"
#include "gui/kept_splitter.h"
#include "gui/layout_tab.h"
#include "gui/list_view.h"
#include "gui/modal_hooks.h"
#include "gui/params_dialog.h"
#include "gui/qt_ui_port.h"
#include "gui/ratings_page.h"
#include "gui/regulars_page.h"
#include "gui/scenario_page.h"
#include "gui/services_dialog.h"
#include "gui/shred_dialog.h"
#include "gui/stakes_page.h"
#include "gui/stats_tab.h"
#include "gui/status_log_dialog.h"
#include "gui/systems_catalog_panel.h"
#include "gui/systems_page.h"
#include "gui/update_actions.h"
#include "gui/user_dialog.h"
#include "gui/week_tab.h"
#include "gui/window_geometry.h"
#include "util/errors.h"
#include "util/help_files.h"
#include "util/strings.h"
#include "version.h"

namespace zentrix::gui {

namespace {

// Store and restore pass this same section to the placement helpers, so a saved placement is found
// again at the next start.
constexpr const char* kSection = TWindowSettings::kMainSection;

}  // namespace

// Every session change refreshes the actions through actionsSubscription_, which the destructor
// resets before the pages go.
TFormMain::TFormMain(const TStartupSwitches& switches, const std::string& dataFolder,
                     QWidget* parent)
    : QMainWindow(parent), switches_(switches) {
    setObjectName("FormMain");
    ui_ = std::make_unique<TQtUiPort>(this);
    ui_->SetDataFolder(dataFolder);
    // The session keeps a reference to *ui_, so ui_ is made first; ui_ is also declared before
    // session_, so it is destroyed after it.
    session_ = std::make_unique<TMainSession>(dataFolder, *ui_);
    // The first callback is the list's check that the core is not busy; the second shows an
    // exception thrown by an action through ShowError.
    actions_ = new TActionList(
        this, [this] { return session_->Core().NotBusy(); },
        [this](const std::exception& e) { ShowError(e); });
    setWindowTitle("Zentrix 8x20");
    // Only the designed size; RestorePlacement later replaces it with the stored or centred
    // placement.
    resize(1280, 800);

    // Pages come before actions because AddTabEntry needs the tab pages. Actions come before menus
    // because CreateMenus adds params_, exit_ and the others. While CreateActions runs, viewMenu_
    // is still null, so CreateMenus adds the tab entries itself.
    CreateStatusBar();
    CreatePages();
    CreateActions();
    CreateMenus();
    // What the actions can do follows every change of the session.
    actionsSubscription_ = session_->Core().Changes().Subscribe(
        TReaction::Watcher, AllChanges(), [this](const TChangeNote&) { actions_->RequestUpdate(); },
        "Actions");

    // A second copy finds the folder taken before it writes anything there; it skips the loading
    // and shows the exclusive-access message at initialization.
    // Each failure of the start is shown; the window opens with the defaults.
    if (session_->TryDataLock()) {
        (void)session_->LoadWindowSettings();
        // This needs the pages, for their own settings, and the tab entries, for their options, so
        // it runs after the Create calls.
        RestoreWindowSettings();
        ApplyTabVisibility();
        session_->Systems().ReloadLocal();
        (void)session_->LoadConfig();
        (void)session_->InitRegistry();
    }
    // Sets each action's enabled state once before the window is first shown, whether or not the
    // lock was taken.
    actions_->UpdateNow();
    // A zero delay runs Initialize only after main shows the window and app.exec() starts the
    // event loop.
    QTimer::singleShot(0, this, &TFormMain::Initialize);
}

TFormMain::~TFormMain() {
    // Skipped when closeEvent or Initialize already set storedSettings_, or when another copy
    // holds the folder, so a second copy writes nothing there.
    if (!storedSettings_ && session_->HoldsDataLock()) StoreWindowSettings();
    // The stakes file is closed while the pages live: closing shows its status.
    session_->Stakes().Close();
    // What the session says while it is destroyed must not reach pages already gone.
    actionsSubscription_.Reset();
    // This only drops the raw pointers; the tab widgets own the pages.
    pages_.clear();
    // The pages go before the session they show: a tab widget losing its pages lays out the
    // next one, whose grids read the session's views.
    delete takeCentralWidget();
    // The modal hooks' list of shown messages is emptied as the window goes.
    ModalHooks().shownMessages.clear();
}

void TFormMain::CreateStatusBar() {
    // Least widths; a longer text widens its panel (labels never cut their text).
    const int widths[] = {120, 130, 150, 120, 70, 70, 0};
    for (int i = 0; i < kStatusPanelCount; ++i) {
        panels_[i] = new QLabel(this);
        panels_[i]->setObjectName(QStringLiteral("stPanel%1").arg(i));
        panels_[i]->setFrameShape(QFrame::StyledPanel);
        if (widths[i]) {
            panels_[i]->setMinimumWidth(widths[i]);
        } else {
            // A long hint is cut at the window's edge; it never squeezes the counts beside it
            // nor widens the window.
            panels_[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            panels_[i]->setMinimumWidth(0);
        }
        statusBar()->addWidget(panels_[i], widths[i] ? 0 : 1);
    }
    // The UI port writes the session's status texts into these labels.
    ui_->SetPanels(panels_);
    // Double-clicking the status panel opens the same log dialog as the statusLog_ action.
    OpenOnDoubleClick(panels_[static_cast<size_t>(TStatusPanel::Status)],
                      [this] { ShowStatusLog(); });
}

void TFormMain::CreatePages() {
    leftPages_ = new QTabWidget(this);
    leftPages_->setObjectName("pcLeft");
    // AddPage appends to pages_ in creation order, so the two left pages come first and settings
    // are restored and stored in tab order.
    drawsPage_ = AddPage(leftPages_,
                         new TDrawsPage(leftPages_, session_->Core(), session_->Config(),
                                        session_->Archive(), *actions_),
                         "Архив тиражей");
    combsPage_ = AddPage(leftPages_,
                         new TCombsPage(leftPages_, session_->Core(), session_->Config(),
                                        session_->Combs(), *actions_),
                         "Комбинации");

    mainPages_ = new QTabWidget(this);
    mainPages_->setObjectName("pcMain");
    statsTab_ = AddPage(mainPages_,
                        new TStatsTab(mainPages_, session_->Core(), session_->Stats(), *actions_),
                        "Статистика");
    graphsTab_ = AddPage(mainPages_,
                         new TGraphsTab(mainPages_, session_->Core(), session_->Stats(),
                                        session_->Charts(), *actions_),
                         TGraphsTab::kCaption);
    // The chart commands are not a page: they are absent from pages_ and have no settings of their
    // own to store.
    chartCommands_ = new TChartCommands(this, session_->Core(), session_->Charts(), *actions_);
    cardTab_ =
        AddPage(mainPages_,
                new TCardTab(mainPages_, session_->Core(), session_->Views(), *actions_), "Карта");
    layoutTab_ = AddPage(mainPages_,
                         new TLayoutTab(mainPages_, session_->Core(), session_->Views(), *actions_),
                         "Схема");
    weekTab_ =
        AddPage(mainPages_,
                new TWeekTab(mainPages_, session_->Core(), session_->Views(), *actions_), "Неделя");
    stakesPage_ = AddPage(mainPages_,
                          new TStakesPage(mainPages_, session_->Core(), session_->Config(),
                                          session_->Combs(), session_->Stakes(), *actions_),
                          "Ставки");
    ratingsPage_ = AddPage(mainPages_,
                           new TRatingsPage(mainPages_, session_->Core(), session_->Config(),
                                            session_->Stakes(), session_->Ratings(), *actions_),
                           "Рейтинг");
    regularsPage_ = AddPage(mainPages_,
                            new TRegularsPage(mainPages_, session_->Core(), session_->Config(),
                                              session_->Combs(), session_->Regulars(), *actions_),
                            "Регуляры");
    systemsPage_ =
        AddPage(mainPages_,
                new TSystemsPage(mainPages_, session_->Core(), session_->Combs(),
                                 session_->Systems(), session_->SystemsCatalog(), *actions_),
                "Системы");
    scenarioPage_ = AddPage(
        mainPages_,
        new TScenarioPage(mainPages_, session_->Core(), session_->Scenario(), session_->Run(),
                          session_->ScenarioCatalog(), SignificanceSources(*session_), *actions_),
        "Сценарий");

    // The left side has stretch 0, so widening the window grows only the main tabs. 560 + 720
    // equals the designed width of 1280; the stored LeftPanelWidth later replaces the 560.
    split_ = new TKeptSplitter(Qt::Horizontal, 0, this);
    split_->setObjectName("splMain");
    split_->addWidget(leftPages_);
    split_->addWidget(mainPages_);
    split_->setStretchFactor(0, 0);
    split_->setStretchFactor(1, 1);
    split_->setSizes({560, 720});
    setCentralWidget(split_);
    // Switching main tabs announces ViewShown to the session through actions_->Run; the
    // announcement's result is ignored.
    connect(mainPages_, &QTabWidget::currentChanged, this, [this] {
        actions_->Run([this] { (void)session_->Core().Announce(TChange::ViewShown); });
    });
}

void TFormMain::CreateActions() {
    // Add takes caption, hint, shortcut, enabled check and handler in that order; an empty check
    // or shortcut is passed as {}.
    params_ = actions_->Add(
        "Параметры", "Параметры системы", {}, [this] { return session_->Config().CanParams(); },
        [this] { ShowParams(); });
    shredding_ = actions_->Add(
        kShredActionCaption, kShredActionHint, {},
        [this] { return session_->Config().CanShredding(); }, [this] { ShowShredding(); });
    // The user and services actions are kept in no member; CreateMenus finds them by these object
    // names.
    QAction* user = actions_->Add(
        "Пользователь online-каталога...", "Имя, адрес и ключ пользователя online-каталогов", {},
        [this] { return session_->Core().NotBusy(); },
        [this] {
            TFormUser dialog(this, session_->Core(), session_->Config(),
                             session_->ScenarioCatalog());
            ExecDialog(dialog);
        });
    user->setObjectName("actUserSettings");
    QAction* services = actions_->Add(
        "Online-службы...", "Адреса сайта лотереи, каталога и обновлений; их проверка", {},
        [this] { return session_->Core().NotBusy(); },
        [this] {
            TFormServices dialog(this, session_->Core(), session_->Config());
            ExecDialog(dialog);
        });
    services->setObjectName("actServices");
    exit_ = actions_->Add("Выход", "Выход из программы", QKeySequence("Alt+F4"), {},
                          [this] { close(); });
    about_ =
        actions_->Add("О программе", "Информация о программе", {}, {}, [this] { ShowAbout(); });
    statusLog_ = actions_->Add("Журнал строки состояния...",
                               "Сообщения строки состояния целиком, последние внизу", {}, {},
                               [this] { ShowStatusLog(); });
    statusLog_->setObjectName("actStatusLog");
    // A long run's messages are read while it runs.
    actions_->AllowWhileBusy(statusLog_);
    // These helpers add their own actions to the action list; CreateMenus places them in the draws
    // and help menus.
    downloadActions_ =
        new TDownloadActions(this, session_->Core(), session_->Download(), *actions_);
    updateActions_ = new TUpdateActions(this, session_->Core(), session_->Config(), *actions_,
                                        session_->Core().Folder());
    // The lambdas hold references to controllers owned by session_, which lives as long as the
    // window.
    TViewsController& views = session_->Views();
    AddTabEntry(cardTab_, "Вкладка \"Карта\"", "Скрыть / показать вкладку \"Карта тиражей\"",
                &TMainOptions::TabCard, [&views] { return views.ToggleTab(TGridView::Card); });
    AddTabEntry(layoutTab_, "Вкладка \"Схема\"",
                "Скрыть / показать вкладку \"Схема выпадения номеров\"", &TMainOptions::TabLayout,
                [&views] { return views.ToggleTab(TGridView::Layout); });
    AddTabEntry(weekTab_, "Вкладка \"Неделя\"", "Скрыть / показать вкладку \"Неделя\"",
                &TMainOptions::TabWeek, [&views] { return views.ToggleTab(TGridView::Week); });
    TRegularsController& regulars = session_->Regulars();
    AddTabEntry(regularsPage_, "Вкладка \"Регуляры\"",
                "Скрыть / показать вкладку \"Регулярные ставки\"", &TMainOptions::TabTables,
                [&regulars] { return regulars.ToggleTab(); });
    // Besides flipping the option, the systems toggle makes the catalog panel follow the new
    // enabled state.
    AddTabEntry(systemsPage_, kSystemsToggleCaption, kSystemsToggleHint,
                &TMainOptions::SystemsEnabled, [this] {
                    const bool shown = session_->Systems().Toggle();
                    systemsPage_->CatalogPanel()->ApplyEnabled();
                    return shown;
                });
    // Ctrl+J opens a scenario file; the same key here would leave both commands without one.
    tabEntries_.back().action->setShortcut(QKeySequence("Ctrl+Shift+J"));
}

// The checked state is read through the option's member pointer from the settings' options each
// time the action is updated. For example, with TabCard false, a click makes toggle return true:
// the Card tab is shown and becomes current. Hiding the current tab does not pick another tab
// here.
void TFormMain::AddTabEntry(QWidget* page, const QString& caption, const QString& hint,
                            bool TMainOptions::*option, std::function<bool()> toggle) {
    const TMainOptions& o = session_->Core().Settings().Options();
    QAction* action = actions_->AddCheck(
        caption, hint, {}, [&o, option] { return o.*option; },
        [this, page, toggle] {
            const bool shown = toggle();
            mainPages_->setTabVisible(mainPages_->indexOf(page), shown);
            if (shown) mainPages_->setCurrentWidget(page);
        });
    // Kept so ApplyTabVisibility and CreateMenus can walk every entry. An entry added after the
    // view menu exists goes into it right away.
    tabEntries_.push_back({page, option, std::move(toggle), action});
    if (viewMenu_) viewMenu_->addAction(action);
}

void TFormMain::ApplyTabVisibility() {
    // Only tabs with an entry are touched; the other main tabs stay visible.
    const TMainOptions& o = session_->Core().Settings().Options();
    for (const TTabEntry& entry : tabEntries_)
        mainPages_->setTabVisible(mainPages_->indexOf(entry.page), o.*entry.option);
}

void TFormMain::CreateMenus() {
    QMenu* file = menuBar()->addMenu("Файл");
    file->addAction(params_);
    file->addAction(shredding_);
    // The names set in CreateActions are how these two actions are found.
    file->addAction(findChild<QAction*>("actServices"));
    file->addAction(findChild<QAction*>("actUserSettings"));
    file->addSeparator();
    file->addAction(exit_);

    QMenu* draws = menuBar()->addMenu("Тиражи");
    TActionList::AddToMenu(draws, drawsPage_->Actions());
    downloadActions_->AddToMenu(draws);

    QMenu* combs = menuBar()->addMenu("Комбинации");
    TActionList::AddToMenu(combs, combsPage_->Actions());

    QMenu* stats = menuBar()->addMenu("Статистика");
    TActionList::AddToMenu(stats, statsTab_->Actions());

    // The distribution analyses.
    TActionList::AddToMenu(menuBar()->addMenu(TChartCommands::kMenuCaption),
                           chartCommands_->Actions());

    QMenu* stakes = menuBar()->addMenu("Ставки");
    TActionList::AddToMenu(stakes, stakesPage_->Actions());
    // The graphs of the stakes of the selected rating rows are commands of both pages.
    stakes->addSeparator();
    stakes->addAction(ratingsPage_->Commands().stakeMatches);
    stakes->addAction(ratingsPage_->Commands().stakeProfits);
    stakes->addSeparator();
    TActionList::AddToMenu(stakes, regularsPage_->Actions());

    QMenu* ratings = menuBar()->addMenu("Рейтинг");
    TActionList::AddToMenu(ratings, ratingsPage_->Actions());

    QMenu* scenario = menuBar()->addMenu("Сценарий");
    TActionList::AddToMenu(scenario, scenarioPage_->Actions());

    QMenu* systemsMenu = menuBar()->addMenu("Системы");
    TActionList::AddToMenu(systemsMenu, systemsPage_->PlayActions());
    systemsMenu->addSeparator();
    TActionList::AddToMenu(systemsMenu, systemsPage_->CatalogPanel()->Actions());

    viewMenu_ = menuBar()->addMenu("Вид");
    // The graph tab's toggle is its own action, so it comes before the entries added through
    // AddTabEntry.
    viewMenu_->addAction(graphsTab_->TabAction());
    for (const TTabEntry& entry : tabEntries_) viewMenu_->addAction(entry.action);
    viewMenu_->addSeparator();
    for (const QList<QAction*>& options :
         {cardTab_->ViewOptions(), layoutTab_->ViewOptions(), weekTab_->ViewOptions()}) {
        viewMenu_->addSeparator();
        TActionList::AddToMenu(viewMenu_, options);
    }
    // Spreadsheet export: one command per table.
    exportCommands_ = new TExportCommands(this, *session_, *actions_);
    exportCommands_->Add("draws", drawsPage_->List());
    exportCommands_->Add("combs", combsPage_->List());
    exportCommands_->Add("stats", statsTab_->Table());
    exportCommands_->Add("stakes", stakesPage_->Grid());
    exportCommands_->Add("ratings", ratingsPage_->List());
    cardTab_->AddExport(exportCommands_->Add("card", cardTab_->Grid()));
    layoutTab_->AddExport(exportCommands_->Add("scheme", layoutTab_->Grid()));
    TActionList::AddToMenu(menuBar()->addMenu("Экспорт"), exportCommands_->Actions());

    // The group makes the language choices exclusive; the one choice starts checked and has no
    // handler.
    QMenu* language = menuBar()->addMenu("Язык интерфейса");
    auto* group = new QActionGroup(language);
    QAction* russian = language->addAction("Русский");
    russian->setCheckable(true);
    russian->setChecked(true);
    group->addAction(russian);

    QMenu* help = menuBar()->addMenu("Справка");
    // Enabled only when the help folder was found at start.
    QAction* helpFile = actions_->Add(
        "Справка", "Вызов файла справки", QKeySequence("F1"), [] { return !HelpFolder().empty(); },
        [this] { ShowHelpContents(); });
    helpAction_ = helpFile;
    help->addAction(helpFile);
    help->addAction(about_);
    help->addAction(statusLog_);
    updateActions_->AddToMenu(help);
    help->addSeparator();
    // Each link's address is copied into a string the lambda owns, so the handler does not point
    // into kLinkActions.
    for (const TPublisherLink& link : kLinkActions) {
        std::string address = link.address;
        help->addAction(actions_->Add(Q(link.caption), Q(link.address), {}, {}, [this, address] {
            session_->Core().Ui().OpenDocument(address);
        }));
    }
    // Window-wide shortcuts of actions only reachable through menus work from any page.
    for (QAction* a : findChildren<QAction*>())
        if (a->shortcutContext() == Qt::WindowShortcut) addAction(a);
}

// The dialog runs modally over the window, showing the UI port's status log.
void TFormMain::ShowStatusLog() {
    TFormStatusLog dialog(this, ui_->StatusLog());
    ExecDialog(dialog);
}

void TFormMain::ShowHelpContents() {
    TFormHelp dialog(this, session_->Core());
    ExecDialog(dialog);
}

// The left panel width and every page's settings come from the same options that were loaded.
void TFormMain::RestoreWindowSettings() {
    TWindowSettings& settings = session_->Core().Settings();
    const TMainOptions& o = settings.Options();
    // The designed size, centred, unless a placement was stored; either fitted to the screens.
    RestorePlacement(this, settings.Ini(), kSection, true);
    split_->SetKeptSize(o.LeftPanelWidth);
    for (TPage* page : pages_) page->RestoreSettings(settings);
    if (!o.PrefetchsInit) {
        // The first start in this folder shows the window alone; the help is in the menu.
        settings.Options().PrefetchsInit = true;
        try {
            settings.StoreOption(&TMainOptions::PrefetchsInit);
            settings.StoreOption(&TMainOptions::PrefetchsEnabled);
        } catch (const std::exception& e) {
            (void)session_->Core().ReportFailure("Ошибка загрузки параметров программы!\n\n%s", e);
        }
    }
}

// The flag is set before the try, so a failed store still counts as done and the destructor does
// not try again. Errors go to stderr because the window may already be closing.
void TFormMain::StoreWindowSettings() {
    storedSettings_ = true;
    try {
        TWindowSettings& settings = session_->Core().Settings();
        TMainOptions& o = settings.Options();
        StorePlacement(this, settings.Ini(), kSection);
        // KeptSize takes the previous width as its argument.
        o.LeftPanelWidth = split_->KeptSize(o.LeftPanelWidth);
        for (TPage* page : pages_) page->StoreSettings(settings);
        settings.StoreExitOptions();
        settings.Save();
    } catch (const std::exception& e) {
        std::cerr << "Zentrix_8x20: " << e.what() << "\n";
    }
}

// Runs once, from the constructor's zero-delay timer.
void TFormMain::Initialize() {
    TSessionCore& core = session_->Core();
    setWindowTitle(windowTitle() + " версия " + kProgramVersion);
    if (!session_->Initialize(switches_)) {
        // Another copy holds this folder: the message was shown; end.
        storedSettings_ = true;
        // The close is deferred so Initialize returns first; storedSettings_ keeps this copy from
        // writing window settings.
        QTimer::singleShot(0, this, &QWidget::close);
        return;
    }
    initialized_ = true;
    // With these switches the window closes right after initialization, skipping the online
    // services, downloads and first-run dialog; settings are still stored at close.
    if (switches_.EndsAfterInit() || switches_.quitAfterStart) {
        QTimer::singleShot(0, this, &QWidget::close);
    } else {
        // Nobody asked for the online services yet: a service that fails at start says so in
        // the status bar and in its panel, and the start goes on.
        core.SetQuietFailures(true);
        // The online scenario catalog is filled once at start.
        actions_->Run([this] { (void)session_->ScenarioCatalog().RefreshCatalog(); });
        actions_->UpdateNow();
        // The catalog's systems, when the page is on.
        if (session_->Systems().Enabled())
            actions_->Run([this] { systemsPage_->CatalogPanel()->ApplyEnabled(); });
        bool restarting = false;
        // The lambda writes restarting, which is read right after, so this code relies on Run
        // calling it before it returns.
        actions_->Run([this, &restarting] { restarting = updateActions_->StartupCheck(); });
        core.SetQuietFailures(false);
        startNotes_ = core.TakeNotes();
        // An update restart skips the download, the first-run dialog and the final status line,
        // but still emits the signal.
        if (restarting) {
            emit initializationFinished();
            return;
        }
        actions_->Run([this] { session_->Download().StartupDownload(); });
        if (core.Settings().Options().FirstRun) {
            std::function<void()> openHelp;
            // Without a help folder openHelp stays empty and is passed to the dialog that way.
            if (!HelpFolder().empty()) openHelp = [this] { ShowHelpContents(); };
            TFormFirstRun dialog(this, core.Ui(), openHelp);
            ExecDialog(dialog);
            if (dialog.DontShowAgain()) {
                core.Settings().Options().FirstRun = false;
                // Stored only when the user ticks the box; otherwise the dialog shows again at the
                // next start.
                core.StoreOption(&TMainOptions::FirstRun);
            }
        }
    }
    actions_->UpdateNow();
    // The notes are joined with "; ": notes "a" and "b" show as "a; b". On the early-close path
    // startNotes_ is empty, so the status is cleared.
    core.ShowStatus(Join(startNotes_, "; "));
    emit initializationFinished();
}

bool TFormMain::event(QEvent* event) {
    // Hints go to the status line while the program is not busy.
    if (event->type() == QEvent::StatusTip) {
        // session_ is null while the constructor is still building the UI port, so that is checked
        // first. While busy, the hint is dropped so the running operation's status is not
        // overwritten.
        if (session_ && session_->Core().NotBusy())
            Panel(TStatusPanel::Status)->setText(static_cast<QStatusTipEvent*>(event)->tip());
        // Returning true stops QMainWindow's own handling, which would otherwise show the tip as a
        // temporary status bar message.
        return true;
    }
    return QMainWindow::event(event);
}

void TFormMain::closeEvent(QCloseEvent* event) {
    // A run in progress is stopped first (after the stop question); the window closes once the
    // run has returned, so nothing it writes is cut off.
    if (session_->Run().Running()) {
        event->ignore();
        // When Stop() returns false the close is dropped and the run goes on. When a stop was
        // already requested, the question is not asked again.
        if (!session_->Run().StopRequested() && !session_->Run().Stop()) return;
        // Polls every 50 ms. close() goes through closeEvent again; once no run is left, that call
        // stores the settings and accepts.
        auto* wait = new QTimer(this);
        connect(wait, &QTimer::timeout, this, [this, wait] {
            if (session_->Run().Running()) return;
            wait->deleteLater();
            close();
        });
        wait->start(50);
        return;
    }
    if (!storedSettings_ && session_->HoldsDataLock()) StoreWindowSettings();
    event->accept();
}

void TFormMain::ShowParams() {
    // OpenParams gives the dialog its starting values; only an accepted dialog's result is
    // applied, and the result of ApplyParams is ignored.
    TFormParams dialog(this, session_->Core(), session_->Config().OpenParams());
    if (ExecDialog(dialog) == QDialog::Accepted)
        (void)session_->Config().ApplyParams(dialog.Result());
}

void TFormMain::ShowShredding() {
    // Same flow as ShowParams, for the shredding settings.
    TFormShredding dialog(this, session_->Core(), session_->Config().OpenShredding());
    if (ExecDialog(dialog) == QDialog::Accepted)
        (void)session_->Config().ApplyShredding(dialog.Result());
}

void TFormMain::ShowAbout() {
    TFormAbout dialog(this, session_->Core().Ui());
    ExecDialog(dialog);
}

void TFormMain::ShowError(const std::exception& error) {
    // Used by the action list for exceptions thrown by action handlers; ErrorText gives the text
    // shown in the session's error box.
    session_->Core().ErrorBox(ErrorText(error));
}

}  // namespace zentrix::gui
