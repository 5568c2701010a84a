/*
 * Places windows using Qt's screen data: it reports the current screen and the usable screen
 * areas, fits dialogs into the available area, and restores or stores a window's placement in an
 * ini section. RestorePlacement shrinks each screen by the window's frame before fitting, so both
 * stored and computed placements describe the inside of the window. StorePlacement records the
 * normal geometry and a show command, and SavePlacementOnClose adds a settings save and turns any
 * failure into an error box.
 */
#include "gui/window_geometry.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

#include <algorithm>

#include "app/session_core.h"
#include "util/errors.h"
#include "util/ini.h"

namespace zentrix::gui {

TScreenInfo CurrentScreen(const QWidget* window) {
    // A window without a screen falls back to the primary screen; with no screen at all, a default
    // TScreenInfo is returned.
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen) return {};
    return {screen->geometry().width(), screen->geometry().height(),
            static_cast<int>(screen->logicalDotsPerInch())};
}

std::vector<TScreenRect> AvailableScreens() {
    // The primary screen is added first, so RestorePlacement's screens.front() is the primary
    // screen.
    std::vector<TScreenRect> screens;
    const QScreen* primary = QGuiApplication::primaryScreen();
    auto add = [&screens](const QScreen* s) {
        const QRect r = s->availableGeometry();
        screens.push_back({r.left(), r.top(), r.width(), r.height()});
    };
    if (primary) add(primary);
    // The other screens follow in Qt's order, with the primary skipped so it is not listed twice.
    for (const QScreen* s : QGuiApplication::screens())
        if (s != primary) add(s);
    return screens;
}

namespace {

// The frame of a window not shown yet is unknown: the parent's tells it, else a title bar's worth.
QMargins FrameOf(const QWidget* window) {
    // The frame is measured only for a visible window, as the difference between its frame rect
    // and its inner rect; a zero result falls through to the estimate.
    if (window && window->isVisible()) {
        const QRect frame = window->frameGeometry(), inner = window->geometry();
        const QMargins m(inner.left() - frame.left(), inner.top() - frame.top(),
                         frame.right() - inner.right(), frame.bottom() - inner.bottom());
        if (!m.isNull()) return m;
    }
    return QMargins(8, 32, 8, 8);
}

}  // namespace

QRect AvailableArea(const QWidget* parent) {
    const QWidget* top = parent ? parent->window() : nullptr;
    const QScreen* screen = top && top->screen() ? top->screen() : QGuiApplication::primaryScreen();
    if (!screen) return {};
    // For example, an available area of 0,0 1920x1040 with margins 8,32,8,8 leaves 8,32 1904x1000.
    return screen->availableGeometry().marginsRemoved(FrameOf(top));
}

void FitIntoScreen(QWidget* dialog) {
    const QWidget* parent = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const QRect area = AvailableArea(parent);
    if (area.isEmpty()) return;
    // The layout is activated first so that the minimum size read below is current.
    if (dialog->layout()) dialog->layout()->activate();
    // A dialog never sized by its code takes its layout's size, as Qt would give it at show.
    if (!dialog->testAttribute(Qt::WA_Resized)) dialog->adjustSize();
    // The size is at least the minimum size and at most the area; when the minimum exceeds the
    // area, the area wins.
    const QSize size = dialog->size().expandedTo(dialog->minimumSize()).boundedTo(area.size());
    QRect r(QPoint(0, 0), size);
    if (dialog->testAttribute(Qt::WA_Moved))
        r.moveTopLeft(dialog->pos());
    else
        r.moveCenter(parent && parent->isVisible() ? parent->geometry().center() : area.center());
    // Because the size never exceeds the area, the clamp bounds stay ordered; for example, with
    // area left 8 and width 1904, a 600-wide dialog at 1500 moves to 1312.
    r.moveLeft(std::clamp(r.left(), area.left(), area.right() + 1 - r.width()));
    r.moveTop(std::clamp(r.top(), area.top(), area.bottom() + 1 - r.height()));
    dialog->setGeometry(r);
}

void RestorePlacement(QWidget* window, const TIniFile& ini, const std::string& section,
                      bool fillSmallScreen) {
    // The placement is the window's inside; its frame must fit too, or a title bar above the
    // screen cannot be dragged and a task bar hides the status bar.
    const QMargins frame = FrameOf(window);
    std::vector<TScreenRect> screens = AvailableScreens();
    if (screens.empty()) return;
    // Each screen is shrunk by the frame so that the fitted inner rect leaves room for the title
    // bar and borders.
    for (TScreenRect& s : screens) {
        s.left += frame.left();
        s.top += frame.top();
        s.width -= frame.left() + frame.right();
        s.height -= frame.top() + frame.bottom();
    }
    TWindowPlacement p;
    // A stored placement takes priority; otherwise the window fills the primary screen or is
    // centred on it.
    if (auto stored = ReadPlacement(ini, section, CurrentScreen(window))) {
        p = *stored;
    } else if (const TScreenRect& s = screens.front();
               fillSmallScreen && (window->width() > s.width || window->height() > s.height)) {
        p.left = s.left;
        p.top = s.top;
        p.right = s.left + s.width;
        p.bottom = s.top + s.height;
    } else {
        // max(0, …) keeps a window larger than the screen at the screen's top-left corner instead
        // of pushing it off the screen.
        p.left = s.left + std::max(0, (s.width - window->width()) / 2);
        p.top = s.top + std::max(0, (s.height - window->height()) / 2);
        p.right = p.left + window->width();
        p.bottom = p.top + window->height();
    }
    // Stored and computed placements alike are passed through FitToScreens with the shrunk areas.
    p = FitToScreens(p, screens);
    window->setGeometry(p.left, p.top, p.right - p.left, p.bottom - p.top);
    // Only show command 3 leads to maximising; a placement stored while minimised (2) restores as
    // a normal window.
    if (p.showCmd == 3) window->setWindowState(Qt::WindowMaximized);
}

void StorePlacement(const QWidget* window, TIniFile& ini, const std::string& section) {
    // normalGeometry gives the unmaximised rect of a maximised window; when it is invalid, the
    // current geometry is used.
    const QRect normal =
        window->normalGeometry().isValid() ? window->normalGeometry() : window->geometry();
    TWindowPlacement p;
    // These are the same values RestorePlacement tests: 3 for maximised, 2 for minimised, 1
    // otherwise.
    p.showCmd = window->isMaximized() ? 3 : window->isMinimized() ? 2 : 1;
    p.left = normal.left();
    p.top = normal.top();
    // right and bottom are exclusive here (left plus width), unlike QRect::right.
    p.right = normal.left() + normal.width();
    p.bottom = normal.top() + normal.height();
    WritePlacement(ini, section, p, CurrentScreen(window));
}

void SavePlacementOnClose(const QWidget* window, TSessionCore& core, const std::string& section) {
    // Any std::exception is caught, so a failed write or save shows a message and the close still
    // goes ahead.
    try {
        StorePlacement(window, core.Settings().Ini(), section);
        core.Settings().Save();
    } catch (const std::exception& e) {
        core.ErrorBox(ErrorText(e));
    }
}

}  // namespace zentrix::gui
