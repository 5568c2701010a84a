#include "gui/ratings_chance_list.h"

#include <QHeaderView>

#include "app/session_core.h"
#include "app/significance_service.h"
#include "gui/list_view.h"
#include "gui/virtual_model.h"
#include "stakes/rating_significance_view.h"

namespace zentrix::gui {

TRatingsChanceList::TRatingsChanceList(QWidget* parent, const TSignificanceSources& sources)
    : sources_(sources) {
    const TTextTable frame = SignificanceTable({});
    TVirtualModel::TSource source;
    source.header = frame.headers;
    for (TCellAlign a : frame.alignments)
        source.alignment.push_back(a == TCellAlign::Left ? Qt::AlignLeft : Qt::AlignRight);
    source.rowCount = [this] { return shown_ ? static_cast<int>(rows_.size()) : 0; };
    source.rowTexts = [this](int row) { return SignificanceCells(rows_.at(size_t(row))); };
    source.cellColor = [this](int row, int column) -> std::optional<TColor> {
        if (column != kSignificanceVerdictColumn) return std::nullopt;
        return VerdictColor(rows_.at(size_t(row)).Verdict);
    };
    model_ = new TVirtualModel(parent, std::move(source));
    list_ = new TListView(parent, "lvRatingsChance");
    list_->setModel(model_);
    list_->setShowGrid(true);
    list_->setColumnWidth(0, 240);
    for (int c = 1; c < int(frame.widths.size()); ++c)
        list_->setColumnWidth(
            c, std::max(frame.widths[c], list_->horizontalHeader()->sectionSizeHint(c)));
    list_->hide();
}

bool TRatingsChanceList::Show() {
    try {
        rows_ = RatingsAgainstChance(sources_);
    } catch (const std::exception& e) {
        (void)sources_.core.ReportFailure(kSignificanceFailure, e);
        Hide();
        return false;
    }
    shown_ = true;
    model_->Reload();
    list_->show();
    sources_.core.ShowStatus(AboveChanceSummary(rows_));
    return true;
}

void TRatingsChanceList::Hide() {
    shown_ = false;
    rows_.clear();
    model_->Reload();
    list_->hide();
}

}  // namespace zentrix::gui
