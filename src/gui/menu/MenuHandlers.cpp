#include "menu/MenuHandlers.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <optional>

#include "menu/CopyableText.h"
#include "menu/MainMenuBar.h"

namespace {

struct Registry
{
    QHash<QObject *, QHash<QString, MenuHandler>> byOwner;
};

Registry &registry()
{
    static Registry r;
    return r;
}

// A menu bar that was worked with the keyboard takes the focus whenever it opens, and an open
// menu may take it too: neither is a control the user works in.
bool IsMenu(const QWidget *w)
{
    return qobject_cast<const QMenuBar *>(w) || qobject_cast<const QMenu *>(w);
}

// The control that had the focus when a menu took it, while a menu has it.
QPointer<QWidget> &beforeMenu()
{
    static QPointer<QWidget> w;
    return w;
}

QString key(const QString &name)
{
    return name.toLower();
}

const MenuHandler *find(QObject *owner, const QString &k)
{
    auto o = registry().byOwner.constFind(owner);
    if (o == registry().byOwner.constEnd())
        return nullptr;
    auto h = o->constFind(k);
    return h == o->constEnd() ? nullptr : &h.value();
}

// The standard editing commands of the focused text control. A command is reachable
// only while the control could carry it out, so the Edit entries follow the selection.
struct TextControl
{
    bool writable = false;
    bool selection = false;
    bool copyable = true; // no copying out of password fields
    bool undoable = false;
    bool empty = true;
    std::function<void()> undo, cut, copy, paste, clear, selectAll;
};

struct EditCommand
{
    QLatin1String name;
    bool (*reachable)(const TextControl &);
    std::function<void()> TextControl::*action;
};

const EditCommand kEditCommands[] = {
    {QLatin1String("editundo"), [](const TextControl &c) { return c.writable && c.undoable; }, &TextControl::undo},
    {QLatin1String("editcut"), [](const TextControl &c) { return c.writable && c.selection && c.copyable; },
     &TextControl::cut},
    {QLatin1String("editcopy"), [](const TextControl &c) { return c.selection && c.copyable; }, &TextControl::copy},
    {QLatin1String("editpaste"), [](const TextControl &c) { return c.writable; }, &TextControl::paste},
    {QLatin1String("editclear"), [](const TextControl &c) { return c.writable && c.selection; }, &TextControl::clear},
    {QLatin1String("editselectall"), [](const TextControl &c) { return !c.empty; }, &TextControl::selectAll},
};

const EditCommand *editCommand(const QString &k)
{
    for (const EditCommand &c : kEditCommands)
        if (k == c.name)
            return &c;
    return nullptr;
}

TextControl textControl(QLineEdit *e)
{
    TextControl c;
    c.writable = !e->isReadOnly();
    c.selection = e->hasSelectedText();
    c.copyable = e->echoMode() == QLineEdit::Normal;
    c.undoable = e->isUndoAvailable();
    c.empty = e->text().isEmpty();
    c.undo = [e] { e->undo(); };
    c.cut = [e] { e->cut(); };
    c.copy = [e] { e->copy(); };
    c.paste = [e] { e->paste(); };
    c.clear = [e] { e->del(); };
    c.selectAll = [e] { e->selectAll(); };
    return c;
}

template <class Edit>
TextControl textControl(Edit *e)
{
    TextControl c;
    c.writable = !e->isReadOnly();
    c.selection = e->textCursor().hasSelection();
    c.undoable = e->document()->isUndoAvailable();
    c.empty = e->document()->isEmpty();
    c.undo = [e] { e->undo(); };
    c.cut = [e] { e->cut(); };
    c.copy = [e] { e->copy(); };
    c.paste = [e] { e->paste(); };
    c.clear = [e] { e->textCursor().removeSelectedText(); };
    c.selectAll = [e] { e->selectAll(); };
    return c;
}

// The console: read-only, so only Copy and Select All apply.
TextControl textControl(CopyableText *t)
{
    TextControl c;
    c.selection = t->HasSelectedText();
    c.empty = t->IsEmpty();
    c.copy = [t] { t->CopySelection(); };
    c.selectAll = [t] { t->SelectAllText(); };
    return c;
}

std::optional<TextControl> textControlOf(QWidget *w)
{
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->isEditable())
        w = combo->lineEdit();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return textControl(e);
    if (auto *e = qobject_cast<QTextEdit *>(w))
        return textControl(e);
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        return textControl(e);
    if (auto *t = dynamic_cast<CopyableText *>(w))
        return textControl(t);
    return std::nullopt;
}

// Reachability (run false) or execution (run true) of an editing command on a control.
bool textControlOp(QWidget *w, const EditCommand *command, bool run)
{
    if (!w || !command)
        return false;
    const std::optional<TextControl> control = textControlOf(w);
    if (!control || !command->reachable(*control))
        return false;
    if (run)
        ((*control).*(command->action))();
    return true;
}

// The quit item belongs to the platform: close every window (each may refuse), then quit.
void platformQuit()
{
    QApplication::closeAllWindows();
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && !(w->windowType() == Qt::Popup || w->windowType() == Qt::ToolTip))
            return;
    }
    QCoreApplication::quit();
}

// Walks the chain; with run false stops at the first handler found, with run true calls
// handlers until one reports the command handled.
bool walk(const QString &name, bool run)
{
    const QString k = key(name);
    QWidget *focus = MenuHandlers::FocusedControl();
    if (textControlOp(focus, editCommand(k), run))
        return true;

    // The chain is fixed before any handler runs: a handler may close or delete its owner.
    QList<QPointer<QObject>> chain;
    QWidget *w = focus ? focus : MenuHandlers::FrontWindow();
    for (; w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.append(w);
    if (QCoreApplication *app = QCoreApplication::instance())
        chain.append(app);
    for (const QPointer<QObject> &owner : chain) {
        if (!owner)
            continue;
        const MenuHandler *h = find(owner, k);
        if (!h)
            continue;
        if (!run)
            return true;
        const MenuHandler handler = *h; // the binding may go away while it runs
        if (handler())
            return true;
    }
    if (k == QLatin1String("filequit")) {
        if (run)
            platformQuit();
        return true;
    }
    return false;
}

} // namespace

void MenuHandlers::Bind(QObject *owner, const QString &name, MenuHandler handler)
{
    if (!owner || !handler)
        return;
    Registry &r = registry();
    if (!r.byOwner.contains(owner)) {
        QObject::connect(owner, &QObject::destroyed, [owner] {
            registry().byOwner.remove(owner);
            MainMenuBar::RefreshIfBuilt();
        });
    }
    r.byOwner[owner].insert(key(name), std::move(handler));
    MainMenuBar::RefreshIfBuilt();
}

void MenuHandlers::Unbind(QObject *owner, const QString &name)
{
    auto o = registry().byOwner.find(owner);
    if (o == registry().byOwner.end())
        return;
    o->remove(key(name));
    MainMenuBar::RefreshIfBuilt();
}

bool MenuHandlers::Reachable(const QString &name)
{
    return walk(name, false);
}

bool MenuHandlers::Dispatch(const QString &name)
{
    return walk(name, true);
}

bool MenuHandlers::ReachableOn(QWidget *control, const QString &name)
{
    return textControlOp(control, editCommand(key(name)), false);
}

bool MenuHandlers::DispatchOn(QWidget *control, const QString &name)
{
    return textControlOp(control, editCommand(key(name)), true);
}

QWidget *MenuHandlers::FrontWindow()
{
    return QApplication::activeWindow();
}

void MenuHandlers::FocusMoved(QWidget *old, QWidget *now)
{
    if (!IsMenu(now))
        beforeMenu() = nullptr;
    else if (!IsMenu(old))
        beforeMenu() = old;
}

QWidget *MenuHandlers::FocusedControl()
{
    QWidget *front = FrontWindow();
    QWidget *focus = QApplication::focusWidget();
    if (IsMenu(focus))
        focus = beforeMenu();
    if (!front || !focus || focus->window() != front)
        return nullptr;
    return focus;
}
