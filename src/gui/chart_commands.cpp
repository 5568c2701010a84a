/*
 * Registers two commands on the shared action list, each enabled by a check on the charts
 * controller, and opens a modal window when one is triggered. The repeats window computes its own
 * results before it is shown. The sum distribution is computed by the controller first and handed
 * to the graph window as one series.
 */
#include "gui/chart_commands.h"

#include <QAction>

#include "app/charts_controller.h"
#include "app/session_core.h"
#include "gui/action_list.h"
#include "gui/graph_window.h"
#include "gui/modal_hooks.h"
#include "gui/repeats_window.h"

namespace zentrix::gui {

TChartCommands::TChartCommands(QWidget* window, TSessionCore& core, TChartsController& charts,
                               TActionList& actions)
    : QObject(window), window_(window), core_(core), charts_(charts) {
    repeats_ = actions.Add(
        kRepeatsCaption, kRepeatsCaption, {}, [&charts] { return charts.CanAnalyzeRepeats(); },
        [this] { ShowRepeats(); });
    sums_ = actions.Add(
        kSumDistributionCaption, kSumDistributionHint, {},
        [&charts] { return charts.CanTotalSumCombs(); }, [this] { ShowSums(); });
}

void TChartCommands::ShowRepeats() {
    TFormRepeats dialog(window_, core_, charts_);
    // Calculate runs before ExecDialog, so the window opens with its results already filled.
    dialog.Calculate();
    ExecDialog(dialog);
}

void TChartCommands::ShowSums() {
    const TSumDistribution d = charts_.TotalSumCombs();
    TFormGraph graph(window_, core_, kSumDistributionCaption, GraphSeries(SumDistributionGraph(d)));
    ExecDialog(graph);
}

}  // namespace zentrix::gui
