/*
 * Keeps the window's QActions together with the conditions that enable them, and runs their work
 * so that an exception reaches the error callback instead of the event loop. Add and AddCheck
 * create each action as a child of the list's parent and record an entry for it. RequestUpdate
 * folds many requests into one deferred UpdateNow, which reads each entry's condition and checked
 * state and enables or disables its action. Run is the common path of execution: it reports a
 * failure and then requests an update, so every command leaves the actions refreshed.
 */
#include "gui/action_list.h"

#include <QMenu>
#include <QTimer>

#include <exception>

namespace zentrix::gui {

TActionList::TActionList(QObject* parent, std::function<bool()> notBusy,
                         std::function<void(const std::exception&)> onError)
    : QObject(parent), notBusy_(std::move(notBusy)), onError_(std::move(onError)) {}

QAction* TActionList::Add(const QString& caption, const QString& hint, const QKeySequence& shortcut,
                          TCondition condition, TExecute execute) {
    auto* action = new QAction(caption, parent());
    action->setStatusTip(hint);
    action->setToolTip(hint.isEmpty() ? caption : hint);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    // The lambda looks up its entry by the action pointer at trigger time rather than keeping an
    // iterator, since later push_back calls may move the vector's storage.
    connect(action, &QAction::triggered, this, [this, action, execute] {
        // A shortcut may arrive between updates: check again.
        auto it = std::find_if(entries_.begin(), entries_.end(),
                               [action](const TEntry& e) { return e.action == action; });
        if (it == entries_.end()) return;
        // Busy blocks the action unless AllowWhileBusy marked it; an empty condition counts as
        // true.
        if ((!notBusy_() && !it->whileBusy) || (it->condition && !it->condition())) return;
        Run(execute);
    });
    // The checked reader starts empty; AddCheck fills it in on this entry, which is still the last
    // one.
    entries_.push_back({action, std::move(condition), {}});
    return action;
}

QAction* TActionList::AddCheck(const QString& caption, const QString& hint, TCondition condition,
                               std::function<bool()> checked, TExecute execute) {
    QAction* action = Add(caption, hint, {}, std::move(condition), std::move(execute));
    action->setCheckable(true);
    entries_.back().checked = std::move(checked);
    return action;
}

void TActionList::AllowWhileBusy(QAction* action) {
    for (TEntry& e : entries_)
        if (e.action == action) e.whileBusy = true;
}

void TActionList::RequestUpdate() {
    if (updatePending_) return;
    updatePending_ = true;
    // The zero-delay timer runs the pass once the event loop regains control, so several requests
    // within one handler cost a single update; UpdateNow clears the flag again.
    QTimer::singleShot(0, this, [this] { UpdateNow(); });
}

void TActionList::UpdateNow() {
    updatePending_ = false;
    const bool free = notBusy_();
    std::exception_ptr failure;
    for (TEntry& e : entries_) {
        bool enabled = false;
        try {
            // If the condition or the checked reader throws, enabled stays false, so a failing
            // action ends up disabled.
            enabled = (free || e.whileBusy) && (!e.condition || e.condition());
            if (e.checked) e.action->setChecked(e.checked());
            e.failed = false;
        } catch (const std::exception&) {
            // Shown once until the action's state reads again, so a lasting fault does not
            // raise a box on every update.
            if (!e.failed && !failure) failure = std::current_exception();
            e.failed = true;
        }
        e.action->setEnabled(enabled);
    }
    // Shown after the pass: the box's own event loop may run another update.
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& error) {
            onError_(error);
        }
    }
}

void TActionList::AddToMenu(QWidget* menu, const QList<QAction*>& actions) {
    // Separators are added only when the widget is a QMenu; on any other widget a null entry is
    // skipped.
    auto* m = qobject_cast<QMenu*>(menu);
    for (QAction* a : actions) {
        if (a)
            menu->addAction(a);
        else if (m)
            m->addSeparator();
    }
}

QPushButton* TActionList::Button(QAction* action, const QString& caption, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setToolTip(action->toolTip());
    button->setStatusTip(action->statusTip());
    button->setEnabled(action->isEnabled());
    // A click goes through trigger, so the button passes the same busy and condition checks as the
    // action itself.
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button,
                     [button, action] { button->setEnabled(action->isEnabled()); });
    return button;
}

void TActionList::AttachContextMenu(QAbstractScrollArea* view, const QList<QAction*>& actions) {
    AttachContextMenu(view, [actions] { return actions; });
}

void TActionList::AttachContextMenu(QAbstractScrollArea* view,
                                    std::function<QList<QAction*>()> actions) {
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &QWidget::customContextMenuRequested, this,
            [this, view, actions = std::move(actions)](QPoint pos) {
                // The update runs synchronously, so the menu shows availability for the current
                // selection rather than the last deferred pass.
                UpdateNow();
                QMenu menu(view);
                AddToMenu(&menu, actions());
                menu.exec(view->viewport()->mapToGlobal(pos));
            });
}

void TActionList::TriggerNamed(const char* name) {
    // The pass runs first so that isEnabled reflects the conditions now; only the first enabled
    // action with that name is triggered.
    UpdateNow();
    for (const TEntry& e : entries_)
        if (e.action->objectName() == QLatin1String(name) && e.action->isEnabled()) {
            e.action->trigger();
            return;
        }
}

void TActionList::Run(const TExecute& execute) {
    try {
        execute();
    } catch (const std::exception& error) {
        onError_(error);
    }
    // The update is requested even after a failure, since the work may have changed state before
    // it raised.
    RequestUpdate();
}

}  // namespace zentrix::gui
