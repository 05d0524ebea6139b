#pragma once
// Actions of forms and frames with their shortcuts, and buttons that run them.
//
//   acDelAll = NewAction(this, "acDelAll", "B. komplett lösch. (Sh-F9)", Qt::SHIFT | Qt::Key_F9,
//                        Qt::WindowShortcut, [this] { acDelAllExecute(); });
//   BindButton(*bbtnDelAll, *acDelAll);

#include <QKeySequence>

#include <functional>

class QAction;
class QWidget;
class TButton;

// A named action of the owner with its caption and shortcut; the handler's
// errors are shown in the error box.
QAction* NewAction(QWidget* owner, const char* name, const char* caption, const QKeySequence& key,
                   Qt::ShortcutContext context, std::function<void()> handler);
// The button runs the action while it is enabled and follows its enabled state.
void BindButton(TButton& button, QAction& action);
