/*
 * GUI tests that drive the stakes and ratings pages through the whole main window, from making
 * stakes to checking, deleting, grading and graphing them. Each test writes an archive into a
 * temporary folder and opens a window on it. Callbacks and answers are queued in ModalHooks, and
 * the next modal dialog or message box takes them in order, so every push has to come before the
 * action that opens that dialog. The tests then read grid cells, status panels and controller
 * counts. Some tests also save screenshots to ZENTRIX_SCREENSHOT_DIR.
 */
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

#include "app/session.h"
#include "app/stakes_controller.h"
#include "core/comb_text.h"
#include "gui/action_list.h"
#include "gui/combs_page.h"
#include "gui/delete_where_dialog.h"
#include "gui/graph_window.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/ratings_page.h"
#include "gui/series_chart.h"
#include "gui/stake_dialog.h"
#include "gui/stakes_page.h"
#include "stakes/stakes_env.h"
#include "support/temp_dir.h"

namespace zentrix::gui {

namespace {

// The archive is written before the window opens, so the session starts with draws for LastDraw to
// read; the fixed size keeps column widths and screenshots the same from run to run.
std::unique_ptr<TFormMain> OpenWindow(const std::string& folder) {
    test::WriteArchive(folder, 300);
    auto w = test::OpenWindow(folder);
    w->resize(1024, 768);
    return w;
}

QString Cell(TListView* list, int row, int column) {
    // Reads the display text through the model, so a blank separator row or an out-of-range index
    // gives an empty string.
    return list->model()->index(row, column).data().toString();
}

QString LastMessage() {
    // Returns a null string when no box was recorded, so a comparison made after
    // shownMessages.clear() fails instead of reading past the end.
    const auto& shown = ModalHooks().shownMessages;
    return shown.empty() ? QString() : QString::fromStdString(shown.back().text);
}

int32_t LastDraw(TFormMain& w) {
    // Calls back() on the draws, so the archive must not be empty.
    return w.Session().Archive().Draws().back().Number;
}

// Fills the stake dialog and accepts it.
void StakeDialog(int draw, int draws, const QString& numbers, const QString& comment) {
    // Captures by value because the callback runs later, when the dialog opens, after this call
    // has returned.
    ModalHooks().dialogActions.push_back([=](QDialog* d) {
        auto* dialog = static_cast<TFormStake*>(d);
        dialog->DrawSpin()->setValue(draw);
        dialog->DrawsSpin()->setValue(draws);
        // A null string leaves the numbers that the dialog filled in itself, for example from the
        // selected combinations; an empty non-null string would clear them.
        if (!numbers.isNull()) dialog->NumbersEdit()->setText(numbers);
        dialog->CommentEdit()->setText(comment);
        dialog->accept();
    });
}

void Trigger(TFormMain& w, QAction* action) {
    // Enabled states are refreshed first, because actions are only re-evaluated on update; a
    // QVERIFY failure here records it and returns from this helper.
    w.Actions().UpdateNow();
    QVERIFY(action->isEnabled());
    action->trigger();
}

}  // namespace

// Qt Test runs each private slot as a test case and calls init before each one.
class TestStakesPage : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        // Resetting the hooks drops any queued dialog actions, answers and recorded messages that
        // an earlier test left behind; enabled makes modal dialogs go through the hooks instead of
        // blocking.
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    void doubleClickOnACombinationMakesAStakeForTheNextDraws() {
        test::TTempDir dir;
        auto w = OpenWindow(dir.Path());
        QVERIFY(w->Initialized());
        QCOMPARE(w->Panel(TStatusPanel::Stakes)->text(), QString("Ставок: 0"));
        QCOMPARE(w->Panel(TStatusPanel::Ratings)->text(), QString("Рейтинг: 0"));
        TListView* combs = w->CombsPage()->List();
        const QString numbers =
            QString::fromStdString(NumbersText(w->Session().Combs().Combs()[2]));
        const int next = LastDraw(*w) + 1;
        bool shown = false;
        ModalHooks().dialogActions.push_back([&](QDialog* d) {
            auto* dialog = static_cast<TFormStake*>(d);
            shown = true;
            QCOMPARE(dialog->windowTitle(), QString("Добавление ставки"));
            QCOMPARE(dialog->NumbersEdit()->text(), numbers);
            QCOMPARE(dialog->DrawSpin()->value(), next);
            QCOMPARE(dialog->CommentEdit()->text(), QString("Ставка \"вручную\""));
            // A bad combination keeps the dialog open behind its error box.
            dialog->NumbersEdit()->setText("1;2;3;x");
            // The sum label still adds the valid parts, 1+2+3 = 6, while "x" makes the combination
            // invalid.
            QCOMPARE(dialog->SumLabel()->text(), QString("6"));
            dialog->accept();
            QCOMPARE(LastMessage(), QString("Введена некорректная комбинация!"));
            dialog->NumbersEdit()->setText(numbers);
            // The draw is set to the last one with two draws, so one stake can be checked at once
            // and the other waits for the next draw.
            dialog->DrawSpin()->setValue(next - 1);
            dialog->DrawsSpin()->setValue(2);
            dialog->accept();
        });
        w->LeftPages()->setCurrentWidget(w->CombsPage());
        combs->selectRow(2);
        emit combs->doubleClicked(combs->model()->index(2, 1));
        QVERIFY(shown);
        TListView* grid = w->StakesPage()->Grid();
        // The stake for the last draw is checked at once; its copy for the next one waits.
        QCOMPARE(grid->model()->rowCount(), 3);
        QCOMPARE(Cell(grid, 0, 0), QString::number(next - 1));
        QCOMPARE(Cell(grid, 0, 2), numbers);
        // Column 4 is filled only for the checked stake; for the waiting one, column 5 stays
        // empty.
        QVERIFY(!Cell(grid, 0, 4).isEmpty());
        QCOMPARE(Cell(grid, 1, 0), QString());
        QCOMPARE(Cell(grid, 2, 0), QString::number(next));
        QCOMPARE(Cell(grid, 2, 5), QString());
        QCOMPARE(Cell(grid, 0, 1), QString("Вручную"));
        QCOMPARE(grid->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(),
                 QColor(234, 255, 234));
        // Focus goes to the newest stake, row 2, not to the separator.
        QCOMPARE(grid->FocusedRow(), 2);
        // The comment column shows the comment; the blank row between the draws is no stake.
        QCOMPARE(grid->model()->headerData(8, Qt::Horizontal).toString(), QString("Комментарий"));
        QCOMPARE(Cell(grid, 0, 8), QString("Ставка \"вручную\""));
        QVERIFY(!grid->isColumnHidden(8));
        QVERIFY(grid->columnWidth(8) > 50);
        // The separator is not counted, so there are 2 stakes, and only the checked draw produced
        // a rating.
        QCOMPARE(w->Panel(TStatusPanel::Stakes)->text(), QString("Ставок: 2"));
        QCOMPARE(w->Panel(TStatusPanel::Ratings)->text(), QString("Рейтинг: 1"));
    }

    void everySourceChecksAndDeletes() {
        test::TTempDir dir;
        auto w = OpenWindow(dir.Path());
        TStakesPage* page = w->StakesPage();
        const TStakesPage::TActions& a = page->Commands();
        TStakesController& stakes = w->Session().Stakes();
        TListView* combs = w->CombsPage()->List();
        const int last = LastDraw(*w);
        // The prize parameters must be accepted before any stake is made; a failed Ok() stops the
        // test here.
        QVERIFY(w->Session().Config().ApplyParams(test::PrizeConfig()).Ok());

        // Five selected combinations for the last draw; the selection is cleared after.
        combs->selectRow(0);
        combs->selectionModel()->select(
            QItemSelection(combs->model()->index(0, 0), combs->model()->index(4, 0)),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        StakeDialog(last, 1, QString(), "Пять");
        // The selection covers rows 0..4, which gives exactly 5 stakes.
        Trigger(*w, a.selected);
        QCOMPARE(stakes.Count(), 5);
        QVERIFY(!combs->HasSelection());
        // A random one and a hand-made one for the draw to come.
        StakeDialog(last + 1, 1, QString(), "Случайная");
        Trigger(*w, a.random);
        StakeDialog(last + 1, 1, "1,2,3,4,5,6,7,8", "Моя");
        Trigger(*w, a.make);
        QCOMPARE(stakes.Count(), 7);
        // Stake 6 is the seventh one, the hand-made one, and its eighth number is the 8 typed in.
        QCOMPARE(stakes.File().Read(6).Numbers.Numbers[7], 8);
        // An empty comment is refused; the dialog is then cancelled.
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            static_cast<TFormStake*>(d)->CommentEdit()->clear();
            d->accept();
            // The empty comment keeps the dialog visible after accept, and reject then cancels it,
            // so the count stays 7.
            QVERIFY(d->isVisible());
            d->reject();
        });
        Trigger(*w, a.all);
        QCOMPARE(LastMessage(), QString("Необходимо ввести комментарий!"));
        QCOMPARE(stakes.Count(), 7);

        Trigger(*w, a.check);
        QCOMPARE(w->Session().Ratings().Count(), 1);  // "Пять" only: the rest wait

        // The profit graph has a series per title.
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            auto* graph = static_cast<TFormGraph*>(d);
            QCOMPARE(graph->windowTitle(), QString(kProfitGraphTitle));
            // One series for each comment title: "Пять", "Случайная" and "Моя".
            QCOMPARE(graph->ChartView()->chart()->series().size(), 3);
            graph->resize(800, 500);
            QTest::qWait(20);
            QVERIFY(graph->grab().save(ZENTRIX_SCREENSHOT_DIR "/stakes_profit_graph.png"));
            graph->reject();
        });
        Trigger(*w, a.profitGraph);
        // An empty queue proves the graph dialog actually opened and consumed its callback.
        QVERIFY(ModalHooks().dialogActions.empty());

        // Rows 2..3 of the grid, after the question.
        page->Grid()->selectRow(1);
        page->Grid()->selectionModel()->select(
            page->Grid()->model()->index(2, 0),
            QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ModalHooks().answers.push_back(TMsgResult::Yes);
        ModalHooks().shownMessages.clear();
        // A single Yes is queued, and exactly one message is expected, so the removal asks one
        // question for both rows.
        Trigger(*w, a.remove);
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        QCOMPARE(LastMessage(),
                 QString("Удалить все выделенные записи (всего будет удалено 2 записи(ей))?"));
        QCOMPARE(stakes.Count(), 5);

        // The waiting stakes take part with -1 matches.
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            auto* dialog = static_cast<TFormDeleteWhere*>(d);
            QCOMPARE(dialog->ConditionBox()->count(), 5);
            // "less than 0" catches only the stakes with -1 matches, taking the count from 5 to 3.
            dialog->ConditionBox()->setCurrentIndex(3);  // "Менее [ < ]"
            dialog->ValueSpin()->setValue(0);
            dialog->accept();
        });
        Trigger(*w, a.removeWhere);
        QCOMPARE(stakes.Count(), 3);
        // The panel shows StakeCount, not Count.
        QCOMPARE(w->Panel(TStatusPanel::Stakes)->text(),
                 QString("Ставок: %1").arg(stakes.StakeCount()));

        // "Удалить все" asks once, about all the stakes with their number; the ratings stay
        // until their own command rebuilds them.
        ModalHooks().answers = {TMsgResult::Yes};
        ModalHooks().shownMessages.clear();
        // Read before the removal because the question quotes this number.
        const qint64 left = stakes.StakeCount();
        Trigger(*w, a.removeAll);
        QCOMPARE(stakes.Count(), 0);
        QCOMPARE(ModalHooks().shownMessages.size(), size_t(1));
        QCOMPARE(LastMessage(), QString("Удалить все ставки (всего %1)?").arg(left));
        // Ratings are left alone, so the single rating survives the removal of every stake.
        QCOMPARE(w->Session().Ratings().Count(), 1);
        QCOMPARE(page->Grid()->model()->rowCount(), 0);
        QCOMPARE(w->Panel(TStatusPanel::Stakes)->text(), QString("Ставок: 0"));
    }

    void ratingsModesSortingAndGraphs() {
        test::TTempDir dir;
        auto w = OpenWindow(dir.Path());
        const int last = LastDraw(*w);
        const TStakesPage::TActions& a = w->StakesPage()->Commands();
        // Three comments over the last two draws, so every graph has its draws.
        const char* comments[] = {"Первая", "Вторая", "Третья"};
        for (int i = 0; i < 3; ++i) {
            StakeDialog(last - 1, 2, QString(), comments[i]);
            // Batch i selects rows i*7 to i*7+i+2: 3, 4 and 5 combinations, each over two draws,
            // so "Третья" has the most stakes.
            w->CombsPage()->List()->selectRow(i * 7);
            w->CombsPage()->List()->selectionModel()->select(
                QItemSelection(w->CombsPage()->List()->model()->index(i * 7, 0),
                               w->CombsPage()->List()->model()->index(i * 7 + i + 2, 0)),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
            Trigger(*w, a.selected);
        }
        TRatingsPage* page = w->RatingsPage();
        TListView* list = page->List();
        QCOMPARE(list->model()->rowCount(), 3);
        // Of the 24 columns, the last one is headed E8.
        QCOMPARE(list->model()->columnCount(), 24);
        QCOMPARE(list->model()->headerData(23, Qt::Horizontal).toString(), QString("E8"));
        QCOMPARE(w->Panel(TStatusPanel::Ratings)->text(), QString("Рейтинг: 3"));

        // The effectiveness modes: expected counts are integers, the others percentages.
        Trigger(*w, page->Commands().modes[0]);
        // Column 18 changes format with the mode: an integer in mode 0 and a percentage in mode 2.
        QVERIFY(!Cell(list, 0, 18).contains('%'));
        Trigger(*w, page->Commands().modes[2]);
        QVERIFY(Cell(list, 0, 18).endsWith('%'));
        QVERIFY(page->Commands().modes[2]->isChecked());
        QCOMPARE(page->ModeBox()->currentIndex(), 2);
        // Picking index 1 in the combo box switches the controller to Absolute, which is still
        // shown as a percentage.
        emit page->ModeBox()->activated(1);
        QVERIFY(Cell(list, 0, 18).endsWith('%'));
        QCOMPARE(w->Session().Ratings().EffMode(), TEffMode::Absolute);
        // Going back to mode 2 is written to the settings as Relative.
        Trigger(*w, page->Commands().modes[2]);
        QCOMPARE(w->Session().Core().Settings().Options().RatingsEffMode,
                 TRatingsEffMode::Relative);

        // A header click sorts by "Ставок" descending, a second one ascending.
        emit list->horizontalHeader()->sectionClicked(1);
        // The first click sorts descending, so "Третья", with the largest batch, comes first.
        QCOMPARE(Cell(list, 0, 0), QString("Третья"));
        QCOMPARE(list->horizontalHeader()->sortIndicatorSection(), 1);
        emit list->horizontalHeader()->sectionClicked(1);
        QCOMPARE(Cell(list, 0, 0), QString("Первая"));
        QCOMPARE(list->horizontalHeader()->sortIndicatorOrder(), Qt::AscendingOrder);

        // Graphs of the selected rows.
        w->MainPages()->setCurrentWidget(page);
        list->selectRow(0);
        list->selectionModel()->select(list->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            auto* graph = static_cast<TFormGraph*>(d);
            // Random play and the double-clicked row.
            QCOMPARE(graph->ChartView()->chart()->series().size(), 2);
            graph->resize(800, 500);
            QTest::qWait(20);
            QVERIFY(graph->grab().save(ZENTRIX_SCREENSHOT_DIR "/ratings_match_count_graph.png"));
            graph->reject();
        });
        list->selectRow(0);
        // Double-clicking opens the graph for the clicked row, and the queue check shows it
        // opened.
        emit list->doubleClicked(list->model()->index(0, 1));
        QVERIFY(ModalHooks().dialogActions.empty());
        list->selectRow(0);
        list->selectionModel()->select(list->model()->index(2, 0),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        ModalHooks().dialogActions.push_back([](QDialog* d) {
            QCOMPARE(static_cast<TFormGraph*>(d)->ChartView()->chart()->series().size(), 2);
            d->reject();
        });
        // The command with two selected rows also draws two series.
        Trigger(*w, page->Commands().stakeMatches);
        QVERIFY(ModalHooks().dialogActions.empty());

        // A row of no filters cannot become a scenario line.
        list->selectRow(0);
        // The row is refused with a message, and the scenario stays empty.
        Trigger(*w, page->Commands().toScenario);
        QVERIFY(LastMessage().contains("невозможно добавить в сценарий!"));
        QCOMPARE(w->Session().Scenario().Count(), 0);
    }

    // "Все" on the whole list: the box says how many stakes and what they cost, No by
    // default; the progress window's "Отмена" takes back what was written.
    void stakesForTheWholeListAskFirstAndStop() {
        test::TTempDir dir;
        auto w = OpenWindow(dir.Path());
        const TStakesPage::TActions& a = w->StakesPage()->Commands();
        const int64_t combs = static_cast<int64_t>(w->Session().Combs().Combs().size());
        // The whole list must go over kManyStakes, otherwise no question would be asked.
        QVERIFY(combs > kManyStakes);
        w->MainPages()->setCurrentWidget(w->StakesPage());
        // %1 appears twice because with one draw the number of stakes equals the number of
        // combinations.
        const QString question =
            QString("Будет сделано ставок: %1 (комбинаций: %1, тиражей: 1) на общую сумму ")
                .arg(combs);

        StakeDialog(LastDraw(*w) + 1, 1, QString(), "Все");
        // Answering No writes nothing and leaves the controller at zero.
        ModalHooks().answers = {TMsgResult::No};
        Trigger(*w, a.all);
        QVERIFY(ModalHooks().dialogActions.empty());
        QVERIFY(!ModalHooks().shownMessages.empty());
        const TMessage& asked = ModalHooks().shownMessages.back();
        QCOMPARE(asked.kind, TMsgKind::Question);
        QVERIFY2(QString::fromStdString(asked.text).startsWith(question), asked.text.c_str());
        QCOMPARE(asked.defaultButton, TMsgResult::No);
        QCOMPARE(w->Session().Stakes().Count(), int64_t{0});

        // Yes, then "Отмена" in the progress window as soon as it shows.
        ModalHooks().shownMessages.clear();
        StakeDialog(LastDraw(*w) + 1, 1, QString(), "Все");
        ModalHooks().answers = {TMsgResult::Yes};
        bool stopShown = false;
        // Sets stopShown and presses "Отмена" as soon as the progress window appears.
        test::StopProgressWhenShown(*w, stopShown);
        Trigger(*w, a.all);
        QVERIFY(stopShown);
        QCOMPARE(ModalHooks().shownMessages.size(), size_t{1});
        QCOMPARE(w->Session().Stakes().Count(), int64_t{0});
        // The stakes file is left at zero bytes, so the stakes written before the stop are taken
        // back.
        QCOMPARE(std::filesystem::file_size(dir.File("Zentrix_8x20.lsk")), uintmax_t{0});
        QCOMPARE(w->Panel(TStatusPanel::Stakes)->text(), QString("Ставок: 0"));
        QCOMPARE(w->Panel(TStatusPanel::Status)->text(), QString(kStakesMakingStopped));
        // The progress window is closed once making stops.
        QVERIFY(!w->findChild<QDialog*>("FormProgress"));
        QCOMPARE(w->StakesPage()->Grid()->model()->rowCount(), 0);
    }

    void screenshots() {
        test::TTempDir dir;
        auto w = OpenWindow(dir.Path());
        const int last = LastDraw(*w);
        const TStakesPage::TActions& a = w->StakesPage()->Commands();
        TListView* combs = w->CombsPage()->List();
        const char* comments[] = {"Ставка \"вручную\"", "Пятерка", "Проверка по архиву"};
        for (int i = 0; i < 3; ++i) {
            // Batch i selects rows i*5..i*5+4, five combinations each, over three draws starting
            // at last-1.
            combs->selectRow(i * 5);
            combs->selectionModel()->select(
                QItemSelection(combs->model()->index(i * 5, 0),
                               combs->model()->index(i * 5 + 4, 0)),
                QItemSelectionModel::Select | QItemSelectionModel::Rows);
            StakeDialog(last - 1, 3, QString(), comments[i]);
            Trigger(*w, a.selected);
        }
        w->MainPages()->setCurrentWidget(w->StakesPage());
        // The short wait lets the page lay out and paint before grab.
        QTest::qWait(50);
        QVERIFY(w->grab().save(ZENTRIX_SCREENSHOT_DIR "/stakes_page.png"));
        w->MainPages()->setCurrentWidget(w->RatingsPage());
        w->RatingsPage()->List()->selectRow(1);
        QTest::qWait(50);
        QVERIFY(w->grab().save(ZENTRIX_SCREENSHOT_DIR "/ratings_page.png"));
    }
};

ZENTRIX_GUI_TEST(TestStakesPage);

}  // namespace zentrix::gui

#include "stakes_page_test.moc"
