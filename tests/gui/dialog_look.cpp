/*
 * Checks a shown window for text drawn too narrow to read whole and for a frame that leaves its
 * screen, giving one report line per finding. CutTexts runs four scanners in turn, and each one
 * appends to the same string, so the findings come in that order. LookAtNextDialog queues a hook
 * on the modal hooks that runs when the next dialog opens. The hook fills a TDialogLook and saves
 * a screenshot. The TDialogLook is captured by reference, so it must outlive that dialog's run.
 */
#include "gui/dialog_look.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QDateTimeEdit>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include "gui/modal_hooks.h"

namespace zentrix::test {

namespace {

// Hidden, empty and word-wrapping labels are skipped, because a wrapping label spreads its text
// over lines and its one-line hint is no measure of being cut.
void CutLabels(QWidget* window, QString& cut) {
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (!label->isVisible() || label->wordWrap() || label->text().isEmpty()) continue;
        // A label 80 wide with a hint of 96 adds "надпись 80 < 96: <text>".
        if (label->width() < label->sizeHint().width())
            cut += QString("надпись %1 < %2: %3\n")
                       .arg(label->width())
                       .arg(label->sizeHint().width())
                       .arg(label->text());
    }
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty()) continue;
        // A push button's hint asks for a style's least width; its text needs less.
        const bool pushed =
            qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button);
        // Push and tool buttons need the text's advance with '&' removed, plus the icon's width if
        // there is an icon. For example, 50 + 16 = 66, so a 60-wide button is reported. Other
        // buttons, such as check boxes, use their size hint.
        const int wanted =
            pushed ? button->fontMetrics().horizontalAdvance(QString(button->text()).remove('&')) +
                         (button->icon().isNull() ? 0 : button->iconSize().width())
                   : button->sizeHint().width();
        if (button->width() < wanted)
            cut += QString("кнопка %1 < %2: %3\n")
                       .arg(button->width())
                       .arg(wanted)
                       .arg(button->text());
    }
}

// A date or time field narrower than the date it shows.
void CutDates(QWidget* window, QString& cut) {
    for (QDateTimeEdit* edit : window->findChildren<QDateTimeEdit*>()) {
        // The text is measured against the edit's inner line edit, where it is drawn. An edit
        // without one is skipped.
        auto* text = edit->findChild<QLineEdit*>();
        if (!edit->isVisible() || !text) continue;
        // The text's advance plus 4 pixels. For example, 70 + 4 = 74, so a field 72 wide is
        // reported.
        const int wanted = text->fontMetrics().horizontalAdvance(edit->text()) + 4;
        if (text->width() < wanted)
            cut += QString("дата %1 < %2: %3\n").arg(text->width()).arg(wanted).arg(edit->text());
    }
}

void CutHeaders(QWidget* window, QString& cut) {
    for (QHeaderView* header : window->findChildren<QHeaderView*>()) {
        if (!header->isVisible() || !header->model()) continue;
        // The style's header margin is counted once on each side of the caption.
        const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i)) continue;
            const QString text = header->model()->headerData(i, header->orientation()).toString();
            const int wanted = header->fontMetrics().horizontalAdvance(text) + 2 * margin;
            // Only horizontal headers are reported. For a vertical header the width is computed
            // but never compared.
            if (header->orientation() == Qt::Horizontal && header->sectionSize(i) < wanted)
                cut += QString("заголовок %1 < %2: %3\n")
                           .arg(header->sectionSize(i))
                           .arg(wanted)
                           .arg(text);
        }
    }
    // A tab is compared to its bare text advance, with no margin. Hidden tabs are skipped. The
    // line it adds carries no widths.
    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!bar->isVisible()) continue;
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i) &&
                bar->tabRect(i).width() < bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
                cut += "вкладка: " + bar->tabText(i) + "\n";
    }
}

// Gives -1 for any view that is neither a tree nor a table, so CutValues skips that view's
// columns.
int ColumnWidth(QAbstractItemView* view, int column) {
    if (auto* tree = qobject_cast<QTreeView*>(view)) return tree->columnWidth(column);
    if (auto* table = qobject_cast<QTableView*>(view)) return table->columnWidth(column);
    return -1;
}

// Lists small enough to read whole (a property list, not a draw archive): every value fits its
// column.
void CutValues(QWidget* window, QString& cut) {
    // Views with more than 100 top-level rows are not checked. Only rows under the root are
    // counted.
    constexpr int kReadWhole = 100;
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>()) {
        if (!view->isVisible() || !view->model() || view->model()->rowCount() > kReadWhole)
            continue;
        for (int c = 0; c < view->model()->columnCount(); ++c) {
            const int width = ColumnWidth(view, c);
            // Columns of width 0 or -1 are skipped. Any other column narrower than the view's size
            // hint for its widest content is reported with its header caption.
            if (width > 0 && width < view->sizeHintForColumn(c))
                cut += QString("столбец %1 %2 < %3\n")
                           .arg(view->model()->headerData(c, Qt::Horizontal).toString())
                           .arg(width)
                           .arg(view->sizeHintForColumn(c));
        }
    }
}

}  // namespace

// Each scanner appends to `cut`. The result is empty only when none of them found anything.
QString CutTexts(QWidget* window) {
    QString cut;
    CutLabels(window, cut);
    CutDates(window, cut);
    CutHeaders(window, cut);
    CutValues(window, cut);
    return cut;
}

QString OutsideTheScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    // A window without a screen is reported as a problem and never passes as empty.
    if (!screen) return "нет экрана";
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    // The whole frame, window decorations included, must lie in the available area. For an area of
    // 1920x1040 at 0,0, a 300x200 frame at 1800,100 ends at x 2099 and is reported as "рамка
    // 1800,100 300x200 вне 1920x1040".
    if (area.contains(frame)) return {};
    return QString("рамка %1,%2 %3x%4 вне %5x%6")
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(area.width())
        .arg(area.height());
}

void LookAtNextDialog(TDialogLook& look, std::function<void(QDialog*)> then) {
    // `then` is copied into the hook, while `look` is only referenced.
    gui::ModalHooks().dialogActions.push_back([&look, then](QDialog* d) {
        // Processes events for 20 ms, so the dialog is laid out before its sizes are read.
        QTest::qWait(20);
        look.shown = true;
        // The frame finding comes first and the cut texts follow. Any earlier problems are
        // replaced.
        look.problems = OutsideTheScreen(d) + CutTexts(d);
        d->grab().save(QString(ZENTRIX_SCREENSHOT_DIR "/%1.png").arg(look.name));
        // `then` runs after the measuring and the screenshot, so its edits change neither. The
        // dialog is rejected afterwards, which ends its run.
        if (then) then(d);
        d->reject();
    });
}

}  // namespace zentrix::test
