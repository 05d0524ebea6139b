/*
 * Builds actions whose handlers run through RunShowingErrors, and ties buttons to them. A bound
 * button's click goes through the action's trigger, so shortcut and button reach the same handler.
 */
#include "platform/ui/Action.h"

#include <QAction>
#include <QWidget>

#include <utility>

#include "platform/ui/Button.h"
#include "platform/ui/MessageBox.h"

QAction* NewAction(QWidget* owner, const char* name, const char* caption, const QKeySequence& key,
                   Qt::ShortcutContext context, std::function<void()> handler)
{
    auto* action = new QAction(QString::fromUtf8(caption), owner);
    action->setObjectName(name);
    action->setShortcut(key);
    action->setShortcutContext(context);
    // A shortcut works only once its action is added to a widget.
    owner->addAction(action);
    QObject::connect(action, &QAction::triggered, owner,
                     [handler = std::move(handler)] { RunShowingErrors(handler); });
    return action;
}

void BindButton(TButton& button, QAction& action)
{
    QAction* a = &action;
    TButton* b = &button;
    button.OnClick = [a] {
        if (a->isEnabled())
            a->trigger();
    };
    b->setEnabled(a->isEnabled());
    // With the button as context, the connection ends when the button is destroyed.
    QObject::connect(a, &QAction::changed, b, [a, b] { b->setEnabled(a->isEnabled()); });
}
