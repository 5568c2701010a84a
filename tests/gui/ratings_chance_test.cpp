#include <QLabel>
#include <QTest>

#include <algorithm>

#include "app/session.h"
#include "core/archive_file.h"
#include "gui/action_list.h"
#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/list_view.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "gui/ratings_chance_list.h"
#include "gui/ratings_page.h"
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
    const TDrawsArray draws = ReadDrawsFile(JoinPath(folder, "Zentrix_8x20.ldr")).draws;
    TConfigData config;
    std::vector<TStakeRec> stakes;
    for (size_t i = draws.size() - 30; i < draws.size(); ++i) {
        const TDraw& draw = draws[i];
        TComb hit = draw.Numbers;
        SortComb(hit);
        TComb miss{};
        size_t k = 0;
        for (int n = 1; n <= kMaxNumber && k < miss.size(); ++n)
            if (!InComb(n, draw.Numbers)) miss[k++] = static_cast<uint8_t>(n);
        for (const auto& [numbers, comment] :
             {std::pair{hit, std::string("Угадано")}, std::pair{miss, std::string("Мимо")}}) {
            TStakeRec s = NewStake(config, kStakeManual, draw.Number, 1, numbers, comment);
            FillStakeResult(s, draw, config);
            stakes.push_back(s);
        }
    }
    std::string bytes;
    for (const TStakeRec& s : stakes) WriteStakeRecord(bytes, s);
    AtomicWriteFile(JoinPath(folder, "Zentrix_8x20.lsk"), bytes);
    AtomicWriteFile(JoinPath(folder, "Zentrix_8x20.lrt"), RatingsFileBytes(RebuildRatings(stakes)));
}

QString Cell(TListView* list, int row, int column, int role = Qt::DisplayRole) {
    return list->model()->index(row, column).data(role).toString();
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
        test::WriteArchive(dir.Path(), 100);
        WriteStakes(dir.Path());
        auto w = test::OpenWindow(dir.Path());
        TRatingsPage* page = w->RatingsPage();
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
        QCOMPARE(list->model()->headerData(10, Qt::Horizontal).toString(), QString("Вывод"));
        QCOMPARE(list->model()->rowCount(), 2);
        for (int row = 0; row < 2; ++row) {
            const bool hit = Cell(list, row, 0) == "Угадано";
            QCOMPARE(Cell(list, row, 10), QString(hit ? kVerdictAbove : kVerdictBelow));
            QVERIFY(Cell(list, row, 3).startsWith(hit ? "8" : "0"));
            const auto color = VerdictColor(hit ? TChanceVerdict::Above : TChanceVerdict::Below);
            QCOMPARE(list->model()->index(row, 10).data(Qt::BackgroundRole).value<QColor>(),
                     QColor(color->r, color->g, color->b));
        }
        QCOMPARE(w->Panel(TStatusPanel::Status)->text(),
                 QString("Выше случайного после поправки: 1 из 2 строк рейтинга"));
        w->Actions().UpdateNow();
        QVERIFY(chance->isChecked());

        chance->trigger();
        QVERIFY(!page->Chance().Shown());
        QVERIFY(list->isHidden());
        QVERIFY(!page->List()->isHidden());
    }
};

ZENTRIX_GUI_TEST(TestRatingsChance);

}  // namespace zentrix::gui

#include "ratings_chance_test.moc"
