#include "menu/MenuHandlers.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QWidget>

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
enum class EditOp { None, Undo, Cut, Copy, Paste, Clear, SelectAll };

EditOp editOp(const QString &k)
{
    if (k == QLatin1String("editundo")) return EditOp::Undo;
    if (k == QLatin1String("editcut")) return EditOp::Cut;
    if (k == QLatin1String("editcopy")) return EditOp::Copy;
    if (k == QLatin1String("editpaste")) return EditOp::Paste;
    if (k == QLatin1String("editclear")) return EditOp::Clear;
    if (k == QLatin1String("editselectall")) return EditOp::SelectAll;
    return EditOp::None;
}

bool lineEditOp(QLineEdit *e, EditOp op, bool run)
{
    const bool plain = e->echoMode() == QLineEdit::Normal; // no copying out of password fields
    const bool sel = e->hasSelectedText();
    const bool rw = !e->isReadOnly();
    switch (op) {
    case EditOp::Undo:
        if (!(rw && e->isUndoAvailable())) return false;
        if (run) e->undo();
        return true;
    case EditOp::Cut:
        if (!(rw && sel && plain)) return false;
        if (run) e->cut();
        return true;
    case EditOp::Copy:
        if (!(sel && plain)) return false;
        if (run) e->copy();
        return true;
    case EditOp::Paste:
        if (!rw) return false;
        if (run) e->paste();
        return true;
    case EditOp::Clear:
        if (!(rw && sel)) return false;
        if (run) e->del();
        return true;
    case EditOp::SelectAll:
        if (e->text().isEmpty()) return false;
        if (run) e->selectAll();
        return true;
    case EditOp::None:
        break;
    }
    return false;
}

template <class Edit>
bool textEditOp(Edit *e, EditOp op, bool run)
{
    const bool sel = e->textCursor().hasSelection();
    const bool rw = !e->isReadOnly();
    switch (op) {
    case EditOp::Undo:
        if (!(rw && e->document()->isUndoAvailable())) return false;
        if (run) e->undo();
        return true;
    case EditOp::Cut:
        if (!(rw && sel)) return false;
        if (run) e->cut();
        return true;
    case EditOp::Copy:
        if (!sel) return false;
        if (run) e->copy();
        return true;
    case EditOp::Paste:
        if (!rw) return false;
        if (run) e->paste();
        return true;
    case EditOp::Clear:
        if (!(rw && sel)) return false;
        if (run) e->textCursor().removeSelectedText();
        return true;
    case EditOp::SelectAll:
        if (e->document()->isEmpty()) return false;
        if (run) e->selectAll();
        return true;
    case EditOp::None:
        break;
    }
    return false;
}

bool copyableOp(CopyableText *t, EditOp op, bool run)
{
    switch (op) {
    case EditOp::Copy:
        if (!t->HasSelectedText()) return false;
        if (run) t->CopySelection();
        return true;
    case EditOp::SelectAll:
        if (t->IsEmpty()) return false;
        if (run) t->SelectAllText();
        return true;
    default:
        return false; // read-only: nothing to undo, cut, paste or delete
    }
}

// Reachability (run false) or execution (run true) of an editing command on a control.
bool textControlOp(QWidget *w, EditOp op, bool run)
{
    if (!w || op == EditOp::None)
        return false;
    if (auto *combo = qobject_cast<QComboBox *>(w); combo && combo->isEditable())
        w = combo->lineEdit();
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return lineEditOp(e, op, run);
    if (auto *e = qobject_cast<QTextEdit *>(w))
        return textEditOp(e, op, run);
    if (auto *e = qobject_cast<QPlainTextEdit *>(w))
        return textEditOp(e, op, run);
    if (auto *t = dynamic_cast<CopyableText *>(w))
        return copyableOp(t, op, run);
    return false;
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
    if (textControlOp(focus, editOp(k), run))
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

QWidget *MenuHandlers::FrontWindow()
{
    return QApplication::activeWindow();
}

QWidget *MenuHandlers::FocusedControl()
{
    QWidget *front = FrontWindow();
    QWidget *focus = QApplication::focusWidget();
    if (!front || !focus || focus->window() != front)
        return nullptr;
    return focus;
}
