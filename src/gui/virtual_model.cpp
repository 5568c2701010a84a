/*
 * Adapts a TSource of callbacks into a flat, read-only Qt table. The row count is read into rows_
 * at construction and on Reload, and data fetches row texts through a one-row cache. Reload and
 * Repaint are how the view learns of engine changes; both drop the cache, and Repaint falls back
 * to Reload when the source's count no longer matches rows_. The column count and the headers come
 * from the source's header vector, and each row's texts are matched to columns by position.
 */
#include "gui/virtual_model.h"

#include <algorithm>

namespace zentrix::gui {

TVirtualModel::TVirtualModel(QObject* parent, TSource source)
    : QAbstractTableModel(parent), source_(std::move(source)) {
    // The view sees only this snapshot until Reload, so rows the source gains later stay hidden
    // until then.
    rows_ = source_.rowCount();
}

void TVirtualModel::Reload() {
    beginResetModel();
    rows_ = source_.rowCount();
    // The cached texts may belong to a row whose content has changed, so the cache is dropped
    // inside the reset.
    cachedRow_ = -1;
    endResetModel();
}

void TVirtualModel::Repaint(int first, int last) {
    // dataChanged cannot report a changed row count, so a full reset is done instead; for example,
    // with 10 rows in rows_ and a source now at 12, Repaint reloads.
    if (source_.rowCount() != rows_) return Reload();
    cachedRow_ = -1;
    if (rows_ == 0) return;
    // With rows_ at 10, Repaint(3, -1) covers rows 3..9, and Repaint(12, 20) sets last to 9 and
    // then clamps first to 9.
    if (last < 0 || last >= rows_) last = rows_ - 1;
    first = std::clamp(first, 0, last);
    emit dataChanged(index(first, 0), index(last, columnCount() - 1));
}

int TVirtualModel::rowCount(const QModelIndex& parent) const {
    // In a flat table only the invisible root has children.
    return parent.isValid() ? 0 : rows_;
}

int TVirtualModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(source_.header.size());
}

const std::vector<std::string>& TVirtualModel::Row(int row) const {
    // The cache is keyed by row alone, so the column-by-column reads of one row fetch its texts
    // once; Reload and Repaint set cachedRow_ to -1 to force a new fetch.
    if (row != cachedRow_) {
        cachedTexts_ = source_.rowTexts(row);
        cachedRow_ = row;
    }
    return cachedTexts_;
}

QVariant TVirtualModel::data(const QModelIndex& index, int role) const {
    // The engine may have shrunk its array before the view heard of it (a repaint while a long
    // operation lets events through): rows beyond the live count show nothing.
    if (!index.isValid() || index.row() >= rows_ || index.row() >= source_.rowCount()) return {};
    const int col = index.column();
    switch (role) {
        case Qt::DisplayRole: {
            const auto& texts = Row(index.row());
            // A row shorter than the header leaves its trailing cells empty.
            return col < static_cast<int>(texts.size()) ? QString::fromStdString(texts[col])
                                                        : QString();
        }
        case Qt::BackgroundRole:
            // Both the callback and its result are optional; either one missing leaves the view's
            // default background.
            if (source_.cellColor)
                if (auto c = source_.cellColor(index.row(), col)) return ToQColor(*c);
            return {};
        case Qt::DecorationRole:
            // The icon is asked for only in column 0 and only when a rowIcon callback is set.
            if (col == 0 && source_.rowIcon) return source_.rowIcon(index.row());
            return {};
        case Qt::TextAlignmentRole:
            if (col < static_cast<int>(source_.alignment.size()))
                return static_cast<int>(source_.alignment[col] | Qt::AlignVCenter);
            return static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant TVirtualModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and negative sections get nothing for any role.
    if (orientation != Qt::Horizontal || section < 0) return {};
    // The tooltip is checked first because the next test returns empty for every role but
    // DisplayRole.
    if (role == Qt::ToolTipRole && section < static_cast<int>(source_.headerHints.size()))
        return QString::fromStdString(source_.headerHints[section]);
    if (role != Qt::DisplayRole || section >= static_cast<int>(source_.header.size())) return {};
    return QString::fromStdString(source_.header[section]);
}

}  // namespace zentrix::gui
