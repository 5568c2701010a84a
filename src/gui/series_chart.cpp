/*
 * Draws lists of series in a QtCharts view. Show rebuilds the axes and adds one line series per
 * active input series; long series are thinned by ReducedPoints, and markers are drawn as an image
 * by the line itself. The legend is a separate text item kept under the plot by LayoutLegend,
 * which reserves its height in the chart's bottom margin after every Show and every resize. Value
 * labels bypass QtCharts: drawForeground places one above each visible point of the series flagged
 * in labelled_, and KeptLabels drops any that would overlap one placed earlier. labelled_ gets one
 * entry per series added, in the same order, so its indexes match chart()->series().
 */
#include "gui/series_chart.h"

#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsTextItem>
#include <QImage>
#include <QLegend>
#include <QLineSeries>
#include <QPainter>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

#include "gui/qt_ui_port.h"
#include "gui/virtual_model.h"

namespace zentrix::gui {

namespace {

// Beyond this many points the value labels would overlap: the axis shows positions instead.
constexpr size_t kMaxAxisLabels = 40;

// Pixels between a point and the bottom edge of its label.
constexpr qreal kLabelGap = 3;

// Converts each X and Y to double, keeping the input order.
QList<QPointF> ToQPoints(const std::vector<TChartPoint>& points) {
    QList<QPointF> result;
    result.reserve(static_cast<qsizetype>(points.size()));
    for (const TChartPoint& p : points)
        result.append(QPointF(static_cast<double>(p.X), static_cast<double>(p.Y)));
    return result;
}

// A round marker filled with the series' colour and outlined in the marker colour, drawn by the
// line itself: one graphics item per point (a scatter series) makes thousands of points take
// minutes.
QImage MarkerImage(const QColor& fill, const QColor& outline, int size) {
    // Premultiplied ARGB filled with transparency, so only the circle is opaque.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(outline, 1));
    painter.setBrush(fill);
    // The half-pixel offset and the size less one keep the one-pixel outline inside the image.
    painter.drawEllipse(QRectF(0.5, 0.5, size - 1, size - 1));
    return image;
}

// The 0..1 defaults remain when no active series has a point.
struct TRange {
    double minX = 0, maxX = 1, minY = 0, maxY = 1;
};

// The bounding box of every point of the active series; inactive series do not count.
TRange RangeOf(const std::vector<TChartSeries>& seriesList, bool yFromZero) {
    TRange r;
    bool first = true;
    for (const TChartSeries& s : seriesList) {
        if (!s.Active) continue;
        for (const TChartPoint& p : s.Points) {
            const double x = static_cast<double>(p.X), y = static_cast<double>(p.Y);
            // The first point seeds all four bounds, so the 0..1 defaults never widen a real
            // range.
            if (first) {
                r = {x, x, y, y};
                first = false;
            }
            r.minX = std::min(r.minX, x);
            r.maxX = std::max(r.maxX, x);
            r.minY = std::min(r.minY, y);
            r.maxY = std::max(r.maxY, y);
        }
    }
    // Stretches the y range to include zero: values from 5 to 9 give 0..9.
    if (yFromZero) {
        r.minY = std::min(0.0, r.minY);
        r.maxY = std::max(0.0, r.maxY);
    }
    // A single x value, or none, gets a span of 1.
    if (r.maxX <= r.minX) r.maxX = r.minX + 1;
    if (r.maxY <= r.minY) {
        // One flat value: a band around it.
        r.minY -= 1;
        r.maxY += 1;
        // With yFromZero a flat range can only be 0..0 here, so the band becomes 0..1 rather than
        // -1..1; without it a flat 3 gives 2..4.
        if (yFromZero) r.minY = std::min(0.0, r.minY + 1);
    }
    return r;
}

}  // namespace

// groupSize reports how many input points each output pair stands for; 1 means the points came
// back unchanged, which also happens whenever maxPoints is below 2.
QList<QPointF> ReducedPoints(const QList<QPointF>& points, int maxPoints, int& groupSize) {
    groupSize = 1;
    if (maxPoints < 2 || points.size() <= maxPoints) return points;
    // Each group of neighbours keeps its lowest and its highest point, in their order, so every
    // peak and dip stays visible.
    groupSize = static_cast<int>((points.size() + maxPoints / 2 - 1) / (maxPoints / 2));
    QList<QPointF> reduced;
    reduced.reserve(maxPoints + 2);
    // The last group may be shorter than groupSize.
    for (qsizetype start = 0; start < points.size(); start += groupSize) {
        const qsizetype end = std::min<qsizetype>(points.size(), start + groupSize);
        qsizetype low = start, high = start;
        for (qsizetype i = start + 1; i < end; ++i) {
            if (points[i].y() < points[low].y()) low = i;
            if (points[i].y() > points[high].y()) high = i;
        }
        // The earlier of the two indexes goes first, so x stays in order; a group whose lowest and
        // highest point are the same adds one point.
        reduced.append(points[std::min(low, high)]);
        if (low != high) reduced.append(points[std::max(low, high)]);
    }
    return reduced;
}

TSeriesChart::TSeriesChart(QWidget* parent, const QString& name, TLook look)
    : QChartView(parent), look_(look) {
    setObjectName(name);
    setRenderHint(QPainter::Antialiasing);
    // The chart's own legend cuts titles that do not fit one row.
    chart()->legend()->hide();
    chart()->setMargins(QMargins(4, 4, 4, 4));
    // The scene owns the text item once it is added; z 10 keeps it above the chart.
    legend_ = new QGraphicsTextItem;
    legend_->setZValue(10);
    scene()->addItem(legend_);
}

QString TSeriesChart::LegendText() const {
    return legend_->toPlainText();
}

// The legend's wrapping depends on the chart's width, so every resize lays it out again.
void TSeriesChart::resizeEvent(QResizeEvent* event) {
    QChartView::resizeEvent(event);
    LayoutLegend();
}

void TSeriesChart::LayoutLegend() {
    const QSizeF size = chart()->size();
    // 8 pixels of room on each side, matching the x position below, with a floor of 50.
    legend_->setTextWidth(std::max(50.0, size.width() - 16));
    // An empty legend reserves no height.
    const double height = legend_->toPlainText().isEmpty() ? 0 : legend_->boundingRect().height();
    // The bottom margin grows by the legend's height, rounded up, so the plot and axis labels end
    // above it.
    chart()->setMargins(QMargins(4, 4, 4, 4 + static_cast<int>(std::ceil(height))));
    // Sits inside the reserved margin, 2 pixels above the bottom edge.
    legend_->setPos(8, size.height() - height - 2);
    // QChartView makes the chart's minimum, legend margin included, its own. A legend laid out
    // before the first real size wraps word by word and would keep a dialog taller than the
    // screen: the view keeps a small fixed minimum instead.
    setMinimumSize(kMinimumSize);
}

void TSeriesChart::Show(const std::vector<TChartSeries>& seriesList) {
    QChart* c = chart();
    c->removeAllSeries();
    // removeAxis hands the axis back to the caller, so each one is deleted here.
    for (QAbstractAxis* axis : c->axes()) {
        c->removeAxis(axis);
        delete axis;
    }
    c->setTitle({});
    labelled_.clear();
    legend_->setHtml({});
    LayoutLegend();
    // An empty list leaves a blank chart with a zero-height legend.
    if (seriesList.empty()) return;

    const TRange range = RangeOf(seriesList, look_.yFromZero);
    auto* axisY = new QValueAxis(c);
    axisY->setLabelFormat("%g");
    QAbstractAxis* axisX = nullptr;
    const TChartSeries& first = seriesList.front();
    // With several series the category labels come from the last one.
    const std::vector<TChartPoint>& named =
        seriesList.size() > 1 ? seriesList.back().Points : first.Points;
    // Category labels only when there are few enough of them; otherwise positions are shown on a
    // value axis.
    if (look_.categoryAxis && named.size() <= kMaxAxisLabels) {
        auto* categories = new QCategoryAxis(c);
        categories->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        for (const TChartPoint& p : named) categories->append(Q(p.Label), static_cast<double>(p.X));
        axisX = categories;
        // The lower end is fixed at 0.5, not taken from minX.
        axisX->setRange(0.5, range.maxX + 0.5);
    } else {
        auto* values = new QValueAxis(c);
        values->setLabelFormat("%d");
        if (!look_.categoryAxis) {
            // Whole steps: the x values are draw numbers or sums.
            values->setTickType(QValueAxis::TicksDynamic);
            values->setTickAnchor(std::floor(range.minX));
            values->setTickInterval(std::max(1.0, std::ceil((range.maxX - range.minX) / 12)));
        }
        axisX = values;
        // A category look that fell back to values keeps the 0.5 start; otherwise the axis starts
        // half a step below minX.
        axisX->setRange(look_.categoryAxis ? 0.5 : range.minX - 0.5, range.maxX + 0.5);
    }
    // 5% of the y span on each side: 0..20 gives -1..21, or 0..21 when yFromZero holds and no
    // value is negative; applyNiceNumbers then rounds the ends.
    const double pad = (range.maxY - range.minY) * 0.05;
    axisY->setRange(look_.yFromZero && range.minY >= 0 ? 0 : range.minY - pad, range.maxY + pad);
    axisY->applyNiceNumbers();
    c->addAxis(axisX, Qt::AlignBottom);
    c->addAxis(axisY, Qt::AlignLeft);

    int groupSize = 1;
    QString legend;
    for (const TChartSeries& s : seriesList) {
        if (!s.Active) continue;
        auto* line = new QLineSeries(c);
        line->setName(Q(s.Title));
        int group = 1;
        // group comes back above 1 when this series was thinned.
        line->replace(ReducedPoints(ToQPoints(s.Points), kMaxChartPoints, group));
        // The largest group over all series is kept for the title.
        groupSize = std::max(groupSize, group);
        c->addSeries(line);  // a series without a colour of its own gets the chart's next one
        QPen pen = line->pen();
        // A series colour overrides the one the chart assigned.
        if (s.Color) pen.setColor(ToQColor(*s.Color));
        pen.setWidth(s.Width);
        line->setPen(pen);
        // Markers only where each stands for one value.
        if (s.Markers && group == 1) {
            // MarkerSize 3 gives a 7-pixel marker; the smallest is 4.
            const int size = std::max(4, s.MarkerSize * 2 + 1);
            const QColor outline = s.MarkerColor ? ToQColor(*s.MarkerColor) : pen.color();
            line->setMarkerSize(size);
            line->setLightMarker(MarkerImage(pen.color(), outline, size));
        }
        // The series was added to the chart above, before it is attached to the axes.
        line->attachAxis(axisX);
        line->attachAxis(axisY);
        // Each entry stays on one line; the entries wrap between them.
        legend += QString(
                      "<span style=\"white-space:nowrap\"><span style=\"color:%1\">"
                      "&#9632;</span>&nbsp;%2</span> &nbsp; ")
                      .arg(pen.color().name(), Q(s.Title).toHtmlEscaped());
        // One entry per added series, labelled or not, so indexes stay aligned with
        // chart()->series(); labels need the flag, an unthinned series and at most
        // kMaxLabelledPoints points.
        labelled_.push_back(s.Labels && group == 1 &&
                            s.Points.size() <= static_cast<size_t>(kMaxLabelledPoints));
    }
    if (groupSize > 1)
        c->setTitle(QString("Значений: %1, на графике мин. и макс. каждых %2")
                        .arg(first.Points.size())
                        .arg(groupSize));
    legend_->setHtml(QString("<div align=\"center\">%1</div>").arg(legend));
    // The new legend text changes its height, so the margin is reserved again.
    LayoutLegend();
    ApplyLabels();
}

void TSeriesChart::SetLabelsShown(bool shown) {
    // The flag is read by drawForeground on the next repaint.
    labelsShown_ = shown;
    ApplyLabels();
}

void TSeriesChart::ApplyLabels() {
    // Drawn in the foreground (QtCharts' own labels pile into clumps).
    viewport()->update();
}

// Greedy in input order: a rectangle is kept only if it overlaps none already kept. With A at x
// 0..10, B at 5..15 and C at 12..17 on one row, A and C are kept and B is dropped; earlier entries
// always win.
std::vector<bool> KeptLabels(const std::vector<QRectF>& wanted) {
    std::vector<bool> kept(wanted.size(), false);
    std::vector<QRectF> placed;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const bool free = std::none_of(placed.begin(), placed.end(),
                                       [&](const QRectF& r) { return r.intersects(wanted[i]); });
        if (!free) continue;
        kept[i] = true;
        placed.push_back(wanted[i]);
    }
    return kept;
}

void TSeriesChart::drawForeground(QPainter* painter, const QRectF& rect) {
    QChartView::drawForeground(painter, rect);
    // Cleared on every paint, so it holds only the labels of the last one.
    drawnLabels_.clear();
    if (!labelsShown_) return;
    const QFontMetricsF metrics(font());
    // The plot area is mapped to scene coordinates, the same space the points are mapped to below.
    const QRectF plot = chart()->mapToScene(chart()->plotArea()).boundingRect();
    std::vector<QRectF> wanted;
    std::vector<QString> texts;
    std::vector<QColor> colors;
    const QList<QAbstractSeries*> series = chart()->series();
    // Bounded by both lists, so a mismatch cannot index past labelled_.
    for (qsizetype i = 0; i < series.size() && i < qsizetype(labelled_.size()); ++i) {
        auto* line = qobject_cast<QLineSeries*>(series[i]);
        if (!line || !labelled_[size_t(i)]) continue;
        const QColor color = line->pen().color().darker(130);
        for (const QPointF& p : line->points()) {
            const QPointF at = chart()->mapToScene(chart()->mapToPosition(p, line));
            // Points outside the visible plot area get no label.
            if (!plot.contains(at)) continue;
            // The label shows the point's x value with up to 12 significant digits.
            const QString text = QString::number(p.x(), 'g', 12);
            const QSizeF size = metrics.size(0, text);
            // Centred over the point, with its bottom kLabelGap pixels above it.
            wanted.emplace_back(at.x() - size.width() / 2, at.y() - kLabelGap - size.height(),
                                size.width(), size.height());
            texts.push_back(text);
            colors.push_back(color);
        }
    }
    // Labels are collected series by series, so where labels overlap an earlier series keeps its
    // labels.
    const std::vector<bool> kept = KeptLabels(wanted);
    // Saved and restored so the font and pen set here do not reach later painting.
    painter->save();
    painter->setFont(font());
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (!kept[i]) continue;
        painter->setPen(colors[i]);
        painter->drawText(wanted[i], Qt::AlignCenter, texts[i]);
        drawnLabels_.push_back(wanted[i]);
    }
    painter->restore();
}

}  // namespace zentrix::gui
