#pragma once

#include <QHash>
#include <QList>
#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

// The program's one menu bar: File, Edit and Help. A QMenuBar lives in a single window,
// so the shared bar is one set of menus and entries that every window's own QMenuBar
// shows: the same QAction objects everywhere. Entries carry no logic; a chosen entry goes
// to MenuHandlers by its name, and an entry is enabled only while a handler is reachable.
class MainMenuBar : public QObject
{
    Q_OBJECT

public:
    // The entries, menus and separators included, in bar order.
    static const QStringList &EntryNames();

    // The entry of that name (a menu gives its menu action), or null.
    QAction *Entry(const QString &name) const;
    // The menu of that name ("FileMenu", "EditMenu", "HelpMenu"), or null.
    QMenu *Menu(const QString &name) const;
    QList<QMenu *> Menus() const { return mMenus; }

    // A menu bar for a window, showing the shared menus; owned by the window.
    QMenuBar *MakeMenuBar(QWidget *window) const;
    // Lets a window without a menu bar take the entries' shortcuts.
    void AddShortcutsTo(QWidget *window) const;

    // A context menu of the named Edit entries for one text control: the same captions and
    // shortcuts, each enabled as the entry is with that control focused, acting on it alone.
    // It deletes itself once closed.
    QMenu *ContextMenu(QWidget *control, const QStringList &entries) const;

    // Enables each entry by whether a handler is reachable from the front window.
    void Refresh();
    static void RefreshIfBuilt();

    QAction *FileMenu() const { return Entry(QStringLiteral("FileMenu")); }
    QAction *FileNewWindow() const { return Entry(QStringLiteral("FileNewWindow")); }
    QAction *FileClose() const { return Entry(QStringLiteral("FileClose")); }
    QAction *FileQuit() const { return Entry(QStringLiteral("FileQuit")); }
    QAction *EditMenu() const { return Entry(QStringLiteral("EditMenu")); }
    QAction *EditUndo() const { return Entry(QStringLiteral("EditUndo")); }
    QAction *EditSeparator1() const { return Entry(QStringLiteral("EditSeparator1")); }
    QAction *EditCut() const { return Entry(QStringLiteral("EditCut")); }
    QAction *EditCopy() const { return Entry(QStringLiteral("EditCopy")); }
    QAction *EditPaste() const { return Entry(QStringLiteral("EditPaste")); }
    QAction *EditClear() const { return Entry(QStringLiteral("EditClear")); }
    QAction *EditSeparator2() const { return Entry(QStringLiteral("EditSeparator2")); }
    QAction *EditSelectAll() const { return Entry(QStringLiteral("EditSelectAll")); }
    QAction *HelpMenu() const { return Entry(QStringLiteral("HelpMenu")); }
    QAction *HelpAbout() const { return Entry(QStringLiteral("HelpAbout")); }

private:
    friend MainMenuBar &MainMenuBarInstance();
    friend void DestroyMainMenuBar();
    MainMenuBar();
    ~MainMenuBar() override;

    void Untitled0();
    void Untitled1();
    void Untitled2();
    QMenu *AddMenu(const QString &name, const QString &caption);
    QAction *AddItem(const QString &menu, const QString &name, const QString &caption,
                     const QString &shortcut);
    void AddSeparator(const QString &menu, const QString &name);

    QList<QMenu *> mMenus;
    QHash<QString, QAction *> mEntries; // by lower-case name
    QList<QAction *> mItems;            // entries that a handler serves
};

// The shared bar, built on the first call. Needs a QApplication.
MainMenuBar &MainMenuBarInstance();
