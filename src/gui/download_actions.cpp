/*
 * Registers the archive download commands on the shared action list, and AddToMenu later places
 * them in a menu. Each action's enabled check and effect go to the download controller. The
 * start-up modes are three checkable actions in an exclusive group, and each one's checked state
 * is read from the session options. The proxy command opens a dialog whose result is applied only
 * on OK.
 */
#include "gui/download_actions.h"

#include <QActionGroup>
#include <QMenu>

#include "app/download_controller.h"
#include "app/session_core.h"
#include "gui/action_list.h"
#include "gui/modal_hooks.h"
#include "gui/proxy_dialog.h"

namespace zentrix::gui {

TDownloadActions::TDownloadActions(QWidget* window, TSessionCore& core,
                                   TDownloadController& download, TActionList& actions)
    : QObject(window), window_(window), core_(core), downloadController_(download) {
    TDownloadController& d = downloadController_;
    download_ = actions.Add(
        "Загрузка", "Загрузка архива тиражей с сайта лотереи", QKeySequence("F3"),
        [&d] { return d.CanDrawsDownload(); }, [&d] { (void)d.DrawsDownload(); });
    download_->setObjectName("actDrawsDownload");
    editProxy_ = actions.Add(
        "Параметры proxy-сервера", "Параметры proxy-сервера", {}, [&d] { return d.CanEditProxy(); },
        [this] { ShowProxyDialog(); });
    editProxy_->setObjectName("actEditProxy");
    const char* captions[] = {"По запросу (по умолчанию)", "Автоматически", "Отключено"};
    const char* hints[] = {"Спросить пользователя",
                           "Автоматическая загрузка тиражей при запуске программы",
                           "Без автоматической загрузки при запуске программы"};
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (int i = 0; i < 3; ++i) {
        // The loop index is cast to TDownloadOnStart, so the captions and hints must follow the
        // enumeration's values 0, 1 and 2.
        const auto mode = static_cast<TDownloadOnStart>(i);
        autoDownload_[i] = actions.AddCheck(
            captions[i], hints[i], [&d] { return d.CanAutoDownload(); },
            [this, mode] { return core_.Settings().Options().DownloadDrawsOnStart == mode; },
            [&d, mode] { d.SetAutoDownload(mode); });
        autoDownload_[i]->setObjectName(QString("actAutoDownload%1").arg(i));
        group->addAction(autoDownload_[i]);
    }
    openSite_ = actions.Add(
        "Сайт лотереи", "Открыть сайт лотереи", {}, [&d] { return d.CanOpenLotoSite(); },
        [&d] { d.OpenLotoSite(); });
    openSite_->setObjectName("actOpenLotoSite");
}

void TDownloadActions::AddToMenu(QMenu* menu) {
    menu->addSeparator();
    menu->addAction(download_);
    menu->addAction(editProxy_);
    QMenu* start = menu->addMenu("Автозагрузка при запуске программы");
    // The three mode actions go into a submenu in the order of their group.
    for (QAction* a : autoDownload_) start->addAction(a);
    menu->addAction(openSite_);
}

void TDownloadActions::ShowProxyDialog() {
    TFormProxy dialog(window_, downloadController_.OpenProxy());
    // The proxy is applied only on OK, and ApplyProxy's result is discarded.
    if (ExecDialog(dialog) == QDialog::Accepted)
        (void)downloadController_.ApplyProxy(dialog.Result());
}

}  // namespace zentrix::gui
