#pragma once

#include <QString>
#include <functional>

class QObject;
class QWidget;

// A menu command handler; returns true when it handled the command, false to let the
// next owner in the chain try.
using MenuHandler = std::function<bool()>;

// Binds menu commands to their owners by entry name. An owner is a window, a control
// inside one, or the application object (qApp). A command goes to the focused control
// and its parents, then the front window, then the application, until a handler says
// it handled it. Bindings end with their owner.
class MenuHandlers
{
public:
    static void Bind(QObject *owner, const QString &name, MenuHandler handler);
    static void Unbind(QObject *owner, const QString &name);

    // Whether some handler for the name can be reached from the front window right now.
    static bool Reachable(const QString &name);
    // Runs the chain for the name; true when a handler took it.
    static bool Dispatch(const QString &name);

    // An editing command (EditCopy, EditSelectAll, ...) on one text control, as the Edit menu
    // would carry it out with that control in the user's hands.
    static bool ReachableOn(QWidget *control, const QString &name);
    static bool DispatchOn(QWidget *control, const QString &name);

    // The window the commands go to: the active window, or null.
    static QWidget *FrontWindow();
    // The control of the front window that the user is in, or null. While a menu or the menu
    // bar holds the keyboard, the control that had the focus before it.
    static QWidget *FocusedControl();
    // Follows the keyboard focus (QApplication::focusChanged) for FocusedControl.
    static void FocusMoved(QWidget *old, QWidget *now);
};
