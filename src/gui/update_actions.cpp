/*
 * Owns an update controller and registers two actions in the shared action list: a manual update
 * check and a checkable automatic-update option. Both the manual check and StartupCheck pass the
 * controller's result to AfterCheck. AfterCheck restarts the program only when that result is
 * kInstalled. A restart starts a detached copy of the program and then closes the window, unless a
 * restart hook set by tests replaces both steps.
 */
#include "gui/update_actions.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include "app/session_core.h"
#include "app/update_controller.h"
#include "gui/action_list.h"
#include "gui/modal_hooks.h"
#include "gui/qt_ui_port.h"
#include "gui/update_dialog.h"

namespace zentrix::gui {

TUpdateActions::TUpdateActions(QWidget* window, TSessionCore& core, TConfigController& config,
                               TActionList& actions, std::string dataFolder)
    : QObject(window),
      window_(window),
      dataFolder_(std::move(dataFolder)),
      controller_(std::make_unique<TUpdateController>(core, config)) {
    TUpdateController& u = *controller_;
    check_ = actions.Add(
        "Поиск обновлений", "Искать обновления программы через интернет", {},
        [&u] { return u.CanCheckUpdate(); }, [this, &u] { AfterCheck(u.CheckUpdate()); });
    check_->setObjectName("actCheckUpdate");
    auto_ = actions.AddCheck(
        "Автоматическое обновление", "Автоматическое обновление программы при запуске",
        [&u] { return u.CanAutoSelfUpdate(); },
        [&core] { return core.Settings().Options().AutoUpdates; },
        [&u, &core] { u.SetAutoUpdates(!core.Settings().Options().AutoUpdates); });
    auto_->setObjectName("actAutoSelfUpdate");
}

TUpdateActions::~TUpdateActions() = default;

void TUpdateActions::AddToMenu(QMenu* menu) {
    menu->addSeparator();
    menu->addAction(check_);
    menu->addAction(auto_);
}

bool TUpdateActions::StartupCheck() {
    return AfterCheck(controller_->StartupCheck());
}

bool TUpdateActions::AfterCheck(int result) {
    // Any other result leaves the program running and returns false.
    if (result != TUpdateController::kInstalled) return false;
    RestartProgram();
    return true;
}

void TUpdateActions::RestartProgram() {
    if (restartHook_) return restartHook_();
    // The new copy waits for this one to end (the restart switch), in the same data folder.
    QProcess::startDetached(QCoreApplication::applicationFilePath(),
                            {"restart", "--dir", Q(dataFolder_)});
    // The close is queued for the next event-loop turn, so it does not run inside the handler that
    // triggered the restart. It is skipped if the window is gone by then.
    QTimer::singleShot(0, window_, &QWidget::close);
}

}  // namespace zentrix::gui
