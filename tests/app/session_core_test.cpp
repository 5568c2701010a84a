/*
 * Tests the session core through a fake UI that records the busy cursor, status text, message
 * boxes and progress events, with each test building a core over a temporary folder. Busy scopes
 * nest and leave the core idle when an exception unwinds them. Confirmations answer No unless the
 * fake holds a queued answer, and one progress window at a time caps its steps at the total.
 * Window settings give defaults for a missing file, write one option at once or the rest at exit,
 * and use key names equal to those the settings file holds.
 */
#include "app/session_core.h"

#include <gtest/gtest.h>

#include "support/fake_ui.h"
#include "support/temp_dir.h"
#include "util/errors.h"
#include "util/files.h"

namespace zentrix {
namespace {


TEST(SessionCore, BusyNestsAndStatusClearsAfterFailure) {
    test::TTempDir dir;
    test::TFakeUi ui;
    TSessionCore core(dir.Path(), ui);
    EXPECT_TRUE(core.NotBusy());
    try {
        TBusyScope outer(core, "Загрузка файла тиражей...");
        TBusyScope inner(core, "Сохранение...");
        EXPECT_TRUE(ui.busyCursor);
        // Throwing while both scopes are alive checks that unwinding them, in either order,
        // restores the idle state checked below.
        throw EZentrix("boom");
    } catch (const EZentrix&) {
    }
    EXPECT_TRUE(core.NotBusy());
    EXPECT_FALSE(ui.busyCursor);
    // Unwinding clears the status as well as the cursor, so a failed load or save leaves no stale
    // status text.
    EXPECT_EQ(ui.status, "");
    core.EndBusy();  // never below zero
    EXPECT_TRUE(core.NotBusy());
}

TEST(SessionCore, MessageBoxesAndConfirmations) {
    test::TTempDir dir;
    test::TFakeUi ui;
    TSessionCore core(dir.Path(), ui);
    EXPECT_FALSE(core.ConfirmDelete(1));  // No is the default
    // The queued Yes answers the next box; without it the fake answers with the box's default.
    ui.answers.push_back(TMsgResult::Yes);
    // A count above one switches to the wording that states the number, as the second recorded
    // message shows.
    EXPECT_TRUE(core.ConfirmDelete(3));
    (void)core.ReportFailure("Ошибка чтения файла тиражей!\n\n%s", EFileError("disk"));
    // The fake records each box in order: two confirmations, then the error report.
    ASSERT_EQ(ui.messages.size(), 3u);
    EXPECT_EQ(ui.messages[0].text, "Удалить выделенную запись?");
    EXPECT_EQ(ui.messages[0].title, "Предупреждение");
    EXPECT_EQ(ui.messages[1].text,
              "Удалить все выделенные записи (всего будет удалено 3 записи(ей))?");
    EXPECT_EQ(ui.messages[2].title, "Ошибка");
    EXPECT_EQ(ui.messages[2].kind, TMsgKind::Error);
    EXPECT_EQ(ui.messages[2].text, "Ошибка чтения файла тиражей!\n\ndisk");
}

TEST(SessionCore, SingleProgressWindowCapsItsPosition) {
    test::TTempDir dir;
    test::TFakeUi ui;
    TSessionCore core(dir.Path(), ui);
    {
        TProgressScope progress(core, "Создание файлов...", 2);
        // A second ShowProgress while one is open throws instead of replacing the open window.
        EXPECT_THROW(core.ShowProgress("again", 1), EZentrix);
        core.StepProgress();
        // Stepping 5 from position 1 would pass the total of 2, so the position stops at 2, as the
        // recorded "progress-step:2" shows.
        core.StepProgress(5);
    }
    // Leaving the scope closes the window, which the final "progress-close" event records.
    EXPECT_FALSE(core.ProgressShown());
    EXPECT_EQ(ui.events,
              (std::vector<std::string>{"progress:Создание файлов...:2", "progress-step:1",
                                        "progress-step:2", "progress-close"}));
}

TEST(WindowSettings, DefaultsAndImmediateOrExitWrites) {
    test::TTempDir dir;
    test::TFakeUi ui;
    TSessionCore core(dir.Path(), ui);
    TWindowSettings& s = core.Settings();
    s.Load();  // a missing file gives every default
    EXPECT_EQ(s.Options().DrawsStatLen, 1000);
    EXPECT_TRUE(s.Options().ColorDraws);
    EXPECT_FALSE(s.Options().SortedDraws);
    EXPECT_EQ(s.Options().Language, 1049);
    s.Options().SortedDraws = true;
    s.Options().DrawsStatLen = 250;
    // StoreOption writes only the named member's key to the file at once, so the changed
    // DrawsStatLen is not in the file yet.
    s.StoreOption(&TMainOptions::SortedDraws);
    std::string text = ReadFileBytes(dir.File("Zentrix_8x20.frm"));
    // The file uses a [TFormMain] section and CRLF line ends, and stores a true bool as 1.
    EXPECT_EQ(text, "[TFormMain]\r\nSortedDraws=1\r\n");
    s.StoreExitOptions();
    // The exit options plus Save write the rest, DrawsStatLen included, which a second settings
    // object over the same file confirms.
    s.Save();
    TWindowSettings again(dir.File("Zentrix_8x20.frm"));
    again.Load();
    EXPECT_TRUE(again.Options().SortedDraws);
    EXPECT_EQ(again.Options().DrawsStatLen, 250);
}

// A file written before the options had typed keys still reads: the keys are the same names.
TEST(WindowSettings, KeysAreTheNamesTheFileHolds) {
    const std::vector<std::string> names = {"LeftPanelWidth",
                                            "DrawsExclude",
                                            "DrawsStatLen",
                                            "DrawsStatHeight",
                                            "DrawsGraphLen",
                                            "FiltersHeight",
                                            "LayoutLen",
                                            "LayoutCompareLen1",
                                            "LayoutCompareLen2",
                                            "LayoutCompareLen3",
                                            "LayoutCompareLen4",
                                            "LayoutCompareLen5",
                                            "LayoutCompareHeight",
                                            "WeekLen",
                                            "WeekHeight",
                                            "ScriptLibraryHeight",
                                            "ScriptLibraryFilter",
                                            "DrawsStatMethod",
                                            "WeekChartMode",
                                            "WeekChartType",
                                            "AutoUpdates",
                                            "DownloadDrawsOnStart",
                                            "ScriptLogEnabled",
                                            "StakesLogEnabled",
                                            "StakesScrollEnabled",
                                            "StakesCheckOnLine",
                                            "ScriptThreads",
                                            "ColorDraws",
                                            "ColorCombs",
                                            "ColorCard",
                                            "ColorCardSequences",
                                            "LayoutGradient",
                                            "SortedDraws",
                                            "PrefetchsEnabled",
                                            "ShowTotalLine",
                                            "PrefetchsInit",
                                            "RatingsEffMode",
                                            "ScriptLibraryOn",
                                            "SystemsEnabled",
                                            "TabGraphs",
                                            "TabCard",
                                            "TabLayout",
                                            "TabWeek",
                                            "TabTables",
                                            "Language",
                                            "FirstRun"};
    // The list must match in content and order, so renaming or reordering a key breaks this
    // comparison.
    EXPECT_EQ(TWindowSettings::KeyNames(), names);

    test::TTempDir dir;
    const std::string path = dir.File("Zentrix_8x20.frm");
    // LayoutCompareLen4 is absent from the file, so its element keeps the default of -1.
    AtomicWriteFile(path,
                    "[TFormMain]\r\nLayoutCompareLen3=44\r\nDrawsStatMethod=KNM4\r\n"
                    "WeekChartMode=1\r\nDownloadDrawsOnStart=2\r\nRatingsEffMode=0\r\n"
                    "TabWeek=0\r\nLanguage=1033\r\n");
    TWindowSettings s(path);
    s.Load();
    const TMainOptions& o = s.Options();
    // The five LayoutCompareLen keys map onto a zero-based array, so key LayoutCompareLen3 lands
    // at index 2.
    EXPECT_EQ(o.LayoutCompareLen[2], 44);
    EXPECT_EQ(o.LayoutCompareLen[3], -1);
    EXPECT_EQ(o.DrawsStatMethod, "KNM4");
    // Modes are read by number: WeekChartMode=1 is NumberOverDays, DownloadDrawsOnStart=2 is
    // Nothing, RatingsEffMode=0 is Expected.
    EXPECT_EQ(o.WeekChartMode, TWeekChartMode::NumberOverDays);
    EXPECT_EQ(o.DownloadDrawsOnStart, TDownloadOnStart::Nothing);
    EXPECT_EQ(o.RatingsEffMode, TRatingsEffMode::Expected);
    EXPECT_FALSE(o.TabWeek);
    EXPECT_EQ(o.Language, 1033);
    // One option stored alone writes its own key only, a mode as its number.
    s.Options().RatingsEffMode = TRatingsEffMode::Relative;
    s.StoreOption(&TMainOptions::RatingsEffMode);
    EXPECT_EQ(TIniFile(path).ReadString("TFormMain", "RatingsEffMode", ""), "2");
    // The fallback "none" comes back because the file never held LeftPanelWidth and storing one
    // option added no other key.
    EXPECT_EQ(TIniFile(path).ReadString("TFormMain", "LeftPanelWidth", "none"), "none");
}

}  // namespace
}  // namespace zentrix
