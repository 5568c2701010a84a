/*
 * Tests the ratings page's chance view, which replaces the ratings list with rows judged against
 * chance. Each test opens a window over 100 draws whose stakes and ratings files are written
 * beforehand. For each of the last 30 draws there is one stake on that draw's own numbers and one
 * on numbers the draw lacks, so one rating row is judged above chance and the other below. The
 * tests toggle the view on and off, sort its rows from the header, map a sorted selection back to
 * rating rows, and check that changing the stakes or the cost drops the rows.
 */
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "app/session.h"
#include "core/archive_file.h"
#include "gui/action_list.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/qt_ui_port.h"
#include "gui/ratings_chance_list.h"
#include "gui/ratings_page.h"
#include "gui/status_log_dialog.h"
#include "stakes/rating_significance_view.h"
#include "stakes/ratings.h"
#include "stakes/stake_check.h"
#include "stakes/stake_make.h"
#include "support/temp_dir.h"
#include "util/files.h"

namespace zentrix::gui {

namespace {

// Over the last 30 draws of the archive: "Угадано" stakes each draw's own numbers, "Мимо" eight
// numbers the draw lacks. The stakes file and the ratings are written before the start.
void WriteStakes(const std::string& folder) {
    // Reads the archive that the window will open, so the stakes belong to its draws.
    const TDrawsArray draws = ReadDrawsFile(JoinPath(folder, "Zentrix_8x20.ldr")).draws;
    TConfigData config;
    std::vector<TStakeRec> stakes;
    // Needs at least 30 draws in the archive; OpenWithStakes writes 100.
    for (size_t i = draws.size() - 30; i < draws.size(); ++i) {
        const TDraw& draw = draws[i];
        TComb hit = draw.Numbers;
        SortComb(hit);
        TComb miss{};
        size_t k = 0;
        // Walks up from 1 and takes each number the draw lacks until every slot of miss is filled,
        // so every "Мимо" stake matches nothing.
        for (int n = 1; n <= kMaxNumber && k < miss.size(); ++n)
            if (!InComb(n, draw.Numbers)) miss[k++] = static_cast<uint8_t>(n);
        for (const auto& [numbers, comment] :
             {std::pair{hit, std::string("Угадано")}, std::pair{miss, std::string("Мимо")}}) {
            // FillStakeResult then scores each stake against its own draw, so the stakes file
            // already carries results.
            TStakeRec s = NewStake(config, kStakeManual, draw.Number, 1, numbers, comment);
            FillStakeResult(s, draw, config);
            stakes.push_back(s);
        }
    }
    std::string bytes;
    for (const TStakeRec& s : stakes) WriteStakeRecord(bytes, s);
    AtomicWriteFile(JoinPath(folder, "Zentrix_8x20.lsk"), bytes);
    // The ratings are rebuilt from the same stakes, so both files agree when the window opens.
    AtomicWriteFile(JoinPath(folder, "Zentrix_8x20.lrt"), RatingsFileBytes(RebuildRatings(stakes)));
}

// Returns display text by default; pass another role to read other data, such as the background.
QString Cell(TListView* list, int row, int column, int role = Qt::DisplayRole) {
    return list->model()->index(row, column).data(role).toString();
}

// The window over 100 draws and the stakes above.
std::unique_ptr<TFormMain> OpenWithStakes(const test::TTempDir& dir) {
    test::WriteArchive(dir.Path(), 100);
    WriteStakes(dir.Path());
    return test::OpenWindow(dir.Path());
}

// "Случайность" pressed: the rows against chance in place of the ratings.
TRatingsPage* ShowChance(TFormMain& w) {
    // The actions are refreshed first so the chance command's state matches the freshly opened
    // page.
    w.Actions().UpdateNow();
    w.RatingsPage()->Commands().chance->trigger();
    return w.RatingsPage();
}

}  // namespace

class TestRatingsChance : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    void toggleShowsTheRowsAgainstChanceAndBack() {
        test::TTempDir dir;
        auto w = OpenWithStakes(dir);
        TRatingsPage* page = w->RatingsPage();
        // Two rating rows, one for each comment given to the stakes.
        QCOMPARE(page->List()->model()->rowCount(), 2);
        QAction* chance = page->Commands().chance;
        w->Actions().UpdateNow();
        QVERIFY(chance->isEnabled());
        QVERIFY(!chance->isChecked());

        chance->trigger();
        TListView* list = page->Chance().List();
        QVERIFY(page->Chance().Shown());
        QVERIFY(!list->isHidden());
        QVERIFY(page->List()->isHidden());
        QCOMPARE(list->model()->columnCount(), kSignificanceColumnCount);
        // Column 10 is the verdict column.
        QCOMPARE(list->model()->headerData(10, Qt::Horizontal).toString(), QString("Вывод"));
        QCOMPARE(list->model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            // The rows may come in either order, so each row's expected values follow from its
            // comment.
            const bool hit = Cell(list, row, 0) == "Угадано";
            QCOMPARE(Cell(list, row, 10), QString(hit ? kVerdictAbove : kVerdictBelow));
            // Hit rows start with 8 in column 3 and miss rows with 0.
            QVERIFY(Cell(list, row, 3).startsWith(hit ? "8" : "0"));
            const auto color = VerdictColor(hit ? TChanceVerdict::Above : TChanceVerdict::Below);
            QCOMPARE(list->model()->index(row, 10).data(Qt::BackgroundRole).value<QColor>(),
                     QColor(color->r, color->g, color->b));
        }
        // One row is above chance and one below, out of the two rating rows.
        QCOMPARE(w->Panel(TStatusPanel::Status)->text(),
                 QString("Выше случайного после поправки: 1, ниже случайного: 1 из 2 строк "
                         "рейтинга"));
        // A status line the bar may cut shows whole in its tip.
        QCOMPARE(w->Panel(TStatusPanel::Status)->toolTip(), w->Panel(TStatusPanel::Status)->text());
        // ... and in the status line's log, kept after the line itself is cleared.
        const QString said = w->Panel(TStatusPanel::Status)->text();
        // Clearing the status line must not remove it from the status log.
        w->Ui().ShowStatus("");
        QString logged;
        // The log dialog opens inside the trigger. The queued action copies its text and closes
        // it.
        ModalHooks().dialogActions.push_back([&logged](QDialog* d) {
            logged = static_cast<TFormStatusLog*>(d)->Text();
            d->reject();
        });
        w->Actions().UpdateNow();
        w->findChild<QAction*>("actStatusLog")->trigger();
        // The logged entry ends with two spaces followed by the status text.
        QVERIFY2(logged.endsWith("  " + said), qPrintable(logged));
        w->Actions().UpdateNow();
        QVERIFY(chance->isChecked());
        // The page's button shows whether the toggle is on.
        QPushButton* button = nullptr;
        // The button is found by its caption; if several matched, the last one would be kept.
        for (QPushButton* b : page->findChildren<QPushButton*>())
            if (b->text() == "Случайность") button = b;
        QVERIFY(button);
        QVERIFY(button->isCheckable());
        QVERIFY(button->isChecked());

        // Clicking the page's button switches the view back and unchecks both the command and the
        // button.
        button->click();
        QVERIFY(!page->Chance().Shown());
        QVERIFY(list->isHidden());
        QVERIFY(!page->List()->isHidden());
        w->Actions().UpdateNow();
        QVERIFY(!chance->isChecked());
        QVERIFY(!button->isChecked());
    }

    void headerClicksSortTheRowsByAnyColumn() {
        test::TTempDir dir;
        auto w = OpenWithStakes(dir);
        TRatingsPage* page = ShowChance(*w);
        TListView* list = page->Chance().List();
        QVERIFY(page->Chance().Shown());
        QHeaderView* header = list->horizontalHeader();
        // Clicks 5 pixels into the column's header section at half its height, the way a person
        // would sort by that column.
        const auto click = [&](int column) {
            QTest::mouseClick(
                header->viewport(), Qt::LeftButton, {},
                QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
        };
        click(3);  // "Среднее": descending first
        QCOMPARE(Cell(list, 0, 0), QString("Угадано"));
        QCOMPARE(header->sortIndicatorSection(), 3);
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        click(3);
        // A second click on the same column reverses the order.
        QCOMPARE(Cell(list, 0, 0), QString("Мимо"));
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        click(0);  // the comment: ascending first
        QCOMPARE(Cell(list, 0, 0), QString("Мимо"));
        QCOMPARE(Cell(list, 1, 0), QString("Угадано"));
        // Sorting by the verdict column puts the row above chance first.
        click(kSignificanceVerdictColumn);
        QCOMPARE(Cell(list, 0, kSignificanceVerdictColumn), QString(kVerdictAbove));
        // A selected row stands for the rating row it shows, wherever the sort put it.
        QCOMPARE(Cell(list, 1, 0), QString("Мимо"));
        list->selectRow(1);
        const TRatingsArray& ratings = w->Session().Ratings().Ratings();
        // The rating array keeps its own order apart from the sorted view, so the expected index
        // is looked up by comment.
        const size_t miss = ratings.at(0).Comment == "Мимо" ? 0 : 1;
        QCOMPARE(page->Chance().SelectedRatingRows(), std::vector<size_t>{miss});
    }

    // Rows found for other stakes or other prizes would mislead: a change of either drops them
    // and the ratings come back, though the ratings themselves stay as they were.
    void changedStakesOrPrizesDropTheRows() {
        const struct {
            const char* name;
            std::function<void(TMainSession&)> change;
        } cases[] = {
            {"stakes deleted",
             [](TMainSession& s) {
                 // The deletion asks for confirmation, and the queued Yes answers it. A positive
                 // value shows that rows were removed.
                 ModalHooks().answers.push_back(TMsgResult::Yes);
                 QVERIFY(s.Stakes().DeleteRows(1, 4).value > 0);
             }},
            {"the cost",
             [](TMainSession& s) {
                 TConfigData config = s.Config().Data();
                 // Raising the cost changes the config that ApplyParams applies; the page must
                 // react to the change itself.
                 config.Cost += 10000;
                 (void)s.Config().ApplyParams(config);
             }},
        };
        for (const auto& c : cases) {
            // Each case gets a fresh folder and window, so the first case cannot affect the
            // second.
            test::TTempDir dir;
            auto w = OpenWithStakes(dir);
            TRatingsPage* page = ShowChance(*w);
            QVERIFY2(page->Chance().Shown(), c.name);
            const TRatingsArray before = w->Session().Ratings().Ratings();
            c.change(w->Session());
            QVERIFY2(!page->Chance().Shown(), c.name);
            QVERIFY2(page->Chance().List()->isHidden(), c.name);
            QVERIFY2(!page->List()->isHidden(), c.name);
            QCOMPARE(page->Chance().List()->model()->rowCount(), 0);
            // Only the chance rows go; the number of rating rows is unchanged.
            QVERIFY2(w->Session().Ratings().Ratings().size() == before.size(), c.name);
            w->Actions().UpdateNow();
            QVERIFY2(!page->Commands().chance->isChecked(), c.name);
        }
    }
};

ZENTRIX_GUI_TEST(TestRatingsChance);

}  // namespace zentrix::gui

#include "ratings_chance_test.moc"
