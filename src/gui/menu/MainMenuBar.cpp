/*
 * Builds the shared menus once, in a singleton held by a file-level pointer and deleted by a Qt
 * post routine. Menus, items and separators are all registered by lower-case name in mEntries;
 * only items also go into mItems, which Refresh and AddShortcutsTo use. A chosen item sends its
 * name to MenuHandlers, and Refresh recomputes every item's enabled state when focus moves, the
 * focus window changes, or a menu opens. Each window's QMenuBar from MakeMenuBar shows the same
 * QMenu objects, so enabling an entry once changes it on every bar.
 */
#include "menu/MainMenuBar.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QWindow>

#include "log/HandlerGuard.h"
#include "menu/MenuHandlers.h"

namespace {
// Null until MainMenuBarInstance first builds the bar.
MainMenuBar *instance = nullptr;
} // namespace

// Widgets must go before the application object does.
void DestroyMainMenuBar()
{
    // The destructor deletes the menus, and with them the actions they parent.
    delete instance;
    // Reset so RefreshIfBuilt and a later MainMenuBarInstance never reach a deleted object.
    instance = nullptr;
}

const QStringList &MainMenuBar::EntryNames()
{
    // The builder does not read this list, so a new entry must be added both here and in Untitled0
    // to Untitled2.
    static const QStringList names = {
        QStringLiteral("FileMenu"),      QStringLiteral("FileNewWindow"),
        QStringLiteral("FileClose"),     QStringLiteral("FileQuit"),
        QStringLiteral("EditMenu"),      QStringLiteral("EditUndo"),
        QStringLiteral("EditSeparator1"), QStringLiteral("EditCut"),
        QStringLiteral("EditCopy"),      QStringLiteral("EditPaste"),
        QStringLiteral("EditClear"),     QStringLiteral("EditSeparator2"),
        QStringLiteral("EditSelectAll"), QStringLiteral("HelpMenu"),
        QStringLiteral("HelpAbout"),
    };
    return names;
}

MainMenuBar::MainMenuBar()
{
    setObjectName(QStringLiteral("MainMenuBar"));
    // The order of these calls is the order of mMenus, and so of the menus on every bar.
    Untitled0();
    Untitled1();
    Untitled2();
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        // Handlers learn the new focus first, so Refresh judges against it.
        MenuHandlers::FocusMoved(old, now);
        Refresh();
    });
    // Covers a change of front window that moves no widget's focus.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainMenuBar::Refresh);
    // Sets the initial enabled state before any focus event.
    Refresh();
}

MainMenuBar::~MainMenuBar()
{
    // The menus have no parent, so this object must delete them.
    qDeleteAll(mMenus);
}

void MainMenuBar::Untitled0()
{
    AddMenu(QStringLiteral("FileMenu"), QStringLiteral("&File"));
    AddItem(QStringLiteral("FileMenu"), QStringLiteral("FileNewWindow"), QStringLiteral("New Window"),
            QStringLiteral("Ctrl+N"));
    AddItem(QStringLiteral("FileMenu"), QStringLiteral("FileClose"), QStringLiteral("Close"),
            QStringLiteral("Ctrl+W"));
    // Ctrl+X stays with Cut; the quit item takes the platform's usual Ctrl+Q.
    QAction *quit = AddItem(QStringLiteral("FileMenu"), QStringLiteral("FileQuit"),
                            QStringLiteral("E&xit"), QStringLiteral("Ctrl+Q"));
    // QuitRole lets Qt move the item into the application menu on macOS.
    quit->setMenuRole(QAction::QuitRole);
}

void MainMenuBar::Untitled1()
{
    const QString m = QStringLiteral("EditMenu");
    AddMenu(m, QStringLiteral("&Edit"));
    AddItem(m, QStringLiteral("EditUndo"), QStringLiteral("&Undo"), QStringLiteral("Ctrl+Z"));
    AddSeparator(m, QStringLiteral("EditSeparator1"));
    AddItem(m, QStringLiteral("EditCut"), QStringLiteral("Cu&t"), QStringLiteral("Ctrl+X"));
    AddItem(m, QStringLiteral("EditCopy"), QStringLiteral("&Copy"), QStringLiteral("Ctrl+C"));
    AddItem(m, QStringLiteral("EditPaste"), QStringLiteral("&Paste"), QStringLiteral("Ctrl+V"));
    AddItem(m, QStringLiteral("EditClear"), QStringLiteral("&Delete"), QString());
    AddSeparator(m, QStringLiteral("EditSeparator2"));
    AddItem(m, QStringLiteral("EditSelectAll"), QStringLiteral("Select &All"), QStringLiteral("Ctrl+A"));
}

void MainMenuBar::Untitled2()
{
    AddMenu(QStringLiteral("HelpMenu"), QStringLiteral("&Help"));
    AddItem(QStringLiteral("HelpMenu"), QStringLiteral("HelpAbout"), QStringLiteral("About"), QString());
}

QMenu *MainMenuBar::AddMenu(const QString &name, const QString &caption)
{
    // No parent: QMenuBar::addMenu does not take ownership, and the menu is shared across windows.
    auto *menu = new QMenu(caption);
    menu->setObjectName(name);
    menu->menuAction()->setObjectName(name);
    // Selection and undo state change without a focus change: look again on opening.
    connect(menu, &QMenu::aboutToShow, this, &MainMenuBar::Refresh);
    mMenus.append(menu);
    // Lower-casing the key makes Entry ignore case, so Entry("FILEMENU") finds this menu's action.
    mEntries.insert(name.toLower(), menu->menuAction());
    return menu;
}

QAction *MainMenuBar::AddItem(const QString &menu, const QString &name, const QString &caption,
                              const QString &shortcut)
{
    // The named menu must have been added by AddMenu before any item goes into it.
    QMenu *m = Menu(menu);
    auto *a = new QAction(caption, m);
    a->setObjectName(name);
    a->setShortcut(QKeySequence(shortcut));
    a->setVisible(true);
    // The name is captured by value; the dispatch runs inside Guard from log/HandlerGuard.h.
    connect(a, &QAction::triggered, this, Guard([name] { MenuHandlers::Dispatch(name); }));
    m->addAction(a);
    mEntries.insert(name.toLower(), a);
    // Only items go here, so menus and separators are never enabled or disabled by Refresh.
    mItems.append(a);
    return a;
}

void MainMenuBar::AddSeparator(const QString &menu, const QString &name)
{
    // Named so Entry finds separators, though they stay out of mItems.
    QAction *a = Menu(menu)->addSeparator();
    a->setObjectName(name);
    mEntries.insert(name.toLower(), a);
}

QAction *MainMenuBar::Entry(const QString &name) const
{
    return mEntries.value(name.toLower());
}

QMenu *MainMenuBar::Menu(const QString &name) const
{
    for (QMenu *m : mMenus) {
        // Compares without case to match Entry's lower-case keys.
        if (m->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return m;
    }
    return nullptr;
}

QMenuBar *MainMenuBar::MakeMenuBar(QWidget *window) const
{
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("MainMenuBar"));
    for (QMenu *m : mMenus)
        bar->addMenu(m);
    return bar;
}

QMenu *MainMenuBar::ContextMenu(QWidget *control, const QStringList &entries) const
{
    auto *menu = new QMenu(control);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // An action fired after the control is deleted then does nothing.
    QPointer<QWidget> target(control);
    for (const QString &name : entries) {
        // Unknown names are skipped: {"EditCopy", "Bogus"} gives a one-row menu.
        const QAction *entry = Entry(name);
        if (!entry)
            continue;
        QAction *a = menu->addAction(entry->text());
        a->setObjectName(entry->objectName());
        a->setShortcut(entry->shortcut()); // shown only: the entry itself takes the keys
        // Enabled once, for this control, when the menu is made; Refresh does not touch these
        // copies.
        a->setEnabled(MenuHandlers::ReachableOn(control, name));
        connect(a, &QAction::triggered, menu, Guard([target, name] {
                    if (target)
                        MenuHandlers::DispatchOn(target, name);
                }));
    }
    return menu;
}

void MainMenuBar::AddShortcutsTo(QWidget *window) const
{
    // The same QAction objects, so their shortcuts dispatch and enable just as the menu items do.
    window->addActions(mItems);
}

void MainMenuBar::Refresh()
{
    // std::as_const keeps the range loop from detaching the QList.
    for (QAction *a : std::as_const(mItems))
        a->setEnabled(MenuHandlers::Reachable(a->objectName()));
}

void MainMenuBar::RefreshIfBuilt()
{
    // Callers can ask for a refresh without building the bar.
    if (instance)
        instance->Refresh();
}

MainMenuBar &MainMenuBarInstance()
{
    if (!instance) {
        instance = new MainMenuBar;
        // Registered only by the call that builds the bar, so the routine runs once, while
        // QApplication is being torn down.
        qAddPostRoutine(DestroyMainMenuBar);
    }
    return *instance;
}
