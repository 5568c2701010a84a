#include <QApplication>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "gui/gui_test_main.h"
#include "gui/gui_window.h"
#include "gui/main_window.h"
#include "gui/modal_hooks.h"
#include "support/temp_dir.h"

namespace zentrix::gui {

namespace {

// Every tab's caption whole and every tab within the bar (no scroll arrows).
QString TabProblems(QTabWidget* tabs) {
    QString problems;
    QTabBar* bar = tabs->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        if (!bar->isTabVisible(i)) continue;
        const QRect r = bar->tabRect(i);
        if (r.right() > bar->width() || r.left() < 0) problems += bar->tabText(i) + " (вне), ";
        if (r.width() < bar->fontMetrics().horizontalAdvance(bar->tabText(i)))
            problems += bar->tabText(i) + " (обрезана), ";
    }
    return problems;
}

// A toolbar that hides commands behind its "››" button.
QString HiddenCommands(QWidget* page) {
    QString hidden;
    for (QToolBar* bar : page->findChildren<QToolBar*>()) {
        if (!bar->isVisible()) continue;
        auto* more = bar->findChild<QToolButton*>("qt_toolbar_ext_button");
        if (more && more->isVisible()) hidden += bar->objectName() + "; ";
    }
    return hidden;
}

}  // namespace

class TestSmallScreen : public QObject {
    Q_OBJECT
  private slots:
    void init() {
        ModalHooks() = TModalHooks{};
        ModalHooks().enabled = true;
    }

    // At 1366x768 every tab shows its whole caption and every command of its toolbars.
    void everyTabFitsAt1366() {
        test::TTempDir dir;
        test::WriteArchive(dir.Path(), 3000);
        auto w = test::OpenWindow(dir.Path());
        w->resize(1366, 768);
        QTest::qWait(50);
        QVERIFY2(TabProblems(w->MainPages()).isEmpty(), qPrintable(TabProblems(w->MainPages())));
        QVERIFY2(TabProblems(w->LeftPages()).isEmpty(), qPrintable(TabProblems(w->LeftPages())));
        for (QTabWidget* tabs : {w->LeftPages(), w->MainPages()})
            for (int i = 0; i < tabs->count(); ++i) {
                if (!tabs->isTabVisible(i)) continue;
                tabs->setCurrentIndex(i);
                QTest::qWait(20);
                const QString hidden = HiddenCommands(tabs->widget(i));
                QVERIFY2(hidden.isEmpty(), qPrintable(tabs->tabText(i) + ": " + hidden));
                QVERIFY(w->grab().save(QString(ZENTRIX_SCREENSHOT_DIR "/tab_1366_%1_%2.png")
                                           .arg(tabs == w->MainPages() ? "main" : "left")
                                           .arg(i)));
            }
        QVERIFY(ModalHooks().shownMessages.empty());
    }
};

ZENTRIX_GUI_TEST(TestSmallScreen);

}  // namespace zentrix::gui

#include "small_screen_test.moc"
