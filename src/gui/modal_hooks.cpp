/*
 * Keeps one process-wide TModalHooks and runs dialogs through it; when hooks are on, the next
 * queued action, or else a reject, is posted before the dialog's own loop starts.
 */
#include "gui/modal_hooks.h"

#include <QTimer>

#include "gui/window_geometry.h"

namespace zentrix::gui {

TModalHooks& ModalHooks() {
    static TModalHooks hooks;
    return hooks;
}

int ExecDialog(QDialog& dialog) {
    FitIntoScreen(&dialog);
    TModalHooks& hooks = ModalHooks();
    if (hooks.enabled && !hooks.dialogActions.empty()) {
        auto action = std::move(hooks.dialogActions.front());
        hooks.dialogActions.pop_front();
        // A zero-delay timer fires only after exec below has entered its loop, so the action finds
        // the dialog running; tied to the dialog, it is dropped if the dialog goes first.
        QTimer::singleShot(0, &dialog, [action, d = &dialog] { action(d); });
    } else if (hooks.enabled) {
        // Nothing scripted: a test must not hang on it.
        QTimer::singleShot(0, &dialog, [d = &dialog] { d->reject(); });
    }
    return dialog.exec();
}

}  // namespace zentrix::gui
