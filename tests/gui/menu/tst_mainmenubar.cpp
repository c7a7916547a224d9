/*
 * Tests the single menu bar shared across the application (MainMenuBarInstance): its menus, entry
 * names, captions and shortcuts, and how MenuHandlers routes each entry to a handler. Every
 * TestWindow asks the shared instance for its bar, so all windows show the same actions. Handlers
 * are bound to a window or to qApp, and an entry is enabled only when the active window or the
 * application can handle it; Quit stays enabled. Edit entries act on the focused text control, and
 * their state is read again on Refresh or when the Edit menu is about to show.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "menu/MainMenuBar.h"
#include "menu/MenuHandlers.h"

namespace {

// A window that shows the shared bar, with a text field and a button to focus.
struct TestWindow : QMainWindow
{
    // Given to the layout in the constructor, which then owns them.
    QLineEdit *field = new QLineEdit;
    QPushButton *button = new QPushButton(QStringLiteral("b"));
    TestWindow()
    {
        // Each window asks the shared instance for its bar; everyWindowShowsTheSameEntries checks
        // that the bars hold the same menu actions.
        setMenuBar(MainMenuBarInstance().MakeMenuBar(this));
        auto *c = new QWidget;
        auto *l = new QVBoxLayout(c);
        l->addWidget(field);
        l->addWidget(button);
        setCentralWidget(c);
        resize(300, 200);
    }
};

// Shows and activates the window, because enabling and dispatch follow the active window.
void activate(QWidget *w)
{
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// Includes separators' names, so each list shows every entry's place.
QStringList actionNames(const QList<QAction *> &actions)
{
    QStringList names;
    for (QAction *a : actions)
        names << a->objectName();
    return names;
}

} // namespace

class TstMainMenuBar : public QObject
{
    Q_OBJECT

private slots:
    // Window bindings end with their windows, but qApp outlives every test, so its bindings are
    // removed here.
    void cleanup()
    {
        for (const QString &n : MainMenuBar::EntryNames())
            MenuHandlers::Unbind(qApp, n);
    }

    void menusInOrder()
    {
        MainMenuBar &bar = MainMenuBarInstance();
        // Two calls return the same object: the bar is one shared instance.
        QCOMPARE(&bar, &MainMenuBarInstance());
        QCOMPARE(bar.Menus().size(), 3);
        QCOMPARE(bar.Menus()[0]->title(), QStringLiteral("&File"));
        QCOMPARE(bar.Menus()[1]->title(), QStringLiteral("&Edit"));
        QCOMPARE(bar.Menus()[2]->title(), QStringLiteral("&Help"));
        QCOMPARE(actionNames(bar.Menu("FileMenu")->actions()),
                 QStringList({"FileNewWindow", "FileClose", "FileQuit"}));
        QCOMPARE(actionNames(bar.Menu("EditMenu")->actions()),
                 QStringList({"EditUndo", "EditSeparator1", "EditCut", "EditCopy", "EditPaste",
                              "EditClear", "EditSeparator2", "EditSelectAll"}));
        QCOMPARE(actionNames(bar.Menu("HelpMenu")->actions()), QStringList({"HelpAbout"}));

        int entries = 0, separators = 0;
        for (QMenu *m : bar.Menus()) {
            for (QAction *a : m->actions()) {
                ++entries;
                separators += a->isSeparator();
                QVERIFY(a->isVisible());
            }
        }
        // 12 entries across the three menus, 2 of them separators, matching the name lists above,
        // and all visible.
        QCOMPARE(entries, 12);
        QCOMPARE(separators, 2);
        QVERIFY(bar.EditSeparator1()->isSeparator());
        QVERIFY(bar.EditSeparator2()->isSeparator());
        QCOMPARE(bar.FileQuit()->menuRole(), QAction::QuitRole);
        // Entry ignores letter case and also finds menu actions such as FileMenu; an unknown name
        // gives null.
        QCOMPARE(bar.Entry("filemenu"), bar.FileMenu());
        QVERIFY(!bar.Entry("WindowMinimize"));
    }

    void entries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("new") << "FileNewWindow" << "New Window" << "Ctrl+N";
        QTest::newRow("close") << "FileClose" << "Close" << "Ctrl+W";
        QTest::newRow("quit") << "FileQuit" << "E&xit" << "Ctrl+Q";
        QTest::newRow("undo") << "EditUndo" << "&Undo" << "Ctrl+Z";
        QTest::newRow("cut") << "EditCut" << "Cu&t" << "Ctrl+X";
        QTest::newRow("copy") << "EditCopy" << "&Copy" << "Ctrl+C";
        QTest::newRow("paste") << "EditPaste" << "&Paste" << "Ctrl+V";
        // The empty string means no shortcut, as for About below.
        QTest::newRow("delete") << "EditClear" << "&Delete" << "";
        QTest::newRow("select all") << "EditSelectAll" << "Select &All" << "Ctrl+A";
        QTest::newRow("about") << "HelpAbout" << "About" << "";
    }

    void entries()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QAction *a = MainMenuBarInstance().Entry(name);
        QVERIFY(a);
        QCOMPARE(a->text(), caption);
        QCOMPARE(a->shortcut(), QKeySequence(shortcut));
    }

    void everyWindowShowsTheSameEntries()
    {
        TestWindow w1, w2;
        // Both bars hold the same action pointers, so enabling or triggering one acts in every
        // window's bar.
        QCOMPARE(w1.menuBar()->actions(), w2.menuBar()->actions());
        QCOMPARE(w1.menuBar()->actions().size(), 3);
        QCOMPARE(w1.menuBar()->actions()[0]->menu(), MainMenuBarInstance().Menu("FileMenu"));
        QCOMPARE(w2.menuBar()->actions()[1]->menu(), MainMenuBarInstance().Menu("EditMenu"));
    }

    void windowHandlerRunsForTheFrontWindowOnly()
    {
        TestWindow w1, w2;
        int closed1 = 0, closed2 = 0;
        // Each window binds its own FileClose; the one shared action runs only the active window's
        // handler.
        MenuHandlers::Bind(&w1, "FileClose", [&] { ++closed1; return true; });
        MenuHandlers::Bind(&w2, "FileClose", [&] { ++closed2; return true; });
        QAction *close = MainMenuBarInstance().FileClose();

        activate(&w1);
        QVERIFY(close->isEnabled());
        close->trigger();
        QCOMPARE(closed1, 1);
        QCOMPARE(closed2, 0);

        activate(&w2);
        close->trigger();
        QCOMPARE(closed1, 1);
        QCOMPARE(closed2, 1);

        // The shortcut reaches the same entry from whichever window is in front.
        QTest::keyClick(&w2, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(closed2, 2);
        activate(&w1);
        QTest::keyClick(&w1, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(closed1, 2);
        QCOMPARE(closed2, 2);
    }

    void entryWithoutReachableHandlerIsDisabled()
    {
        MainMenuBar &bar = MainMenuBarInstance();
        auto bound = std::make_unique<TestWindow>();
        TestWindow plain;
        // Only the window that will be deleted binds FileClose, and nothing is bound on qApp yet.
        MenuHandlers::Bind(bound.get(), "FileClose", [] { return true; });

        activate(&plain);
        QVERIFY(!bar.FileClose()->isEnabled());
        QVERIFY(!bar.FileNewWindow()->isEnabled());
        QVERIFY(!bar.HelpAbout()->isEnabled());
        QVERIFY(bar.FileQuit()->isEnabled()); // the platform's own
        QVERIFY(bar.FileMenu()->isEnabled());
        // Dispatch returns false when no handler can be reached.
        QVERIFY(!MenuHandlers::Dispatch("FileClose"));

        activate(bound.get());
        QVERIFY(bar.FileClose()->isEnabled());
        bound.reset(); // the binding ends with its window
        QVERIFY(!MenuHandlers::Reachable("FileClose"));
        activate(&plain);
        QVERIFY(!bar.FileClose()->isEnabled());

        // The application's handlers serve every window.
        int news = 0;
        // A handler bound on qApp reaches any window, so the entry is enabled even with plain in
        // front; unbinding turns it off again.
        MenuHandlers::Bind(qApp, "FileNewWindow", [&] { ++news; return true; });
        QVERIFY(bar.FileNewWindow()->isEnabled());
        bar.FileNewWindow()->trigger();
        QCOMPARE(news, 1);
        MenuHandlers::Unbind(qApp, "FileNewWindow");
        QVERIFY(!bar.FileNewWindow()->isEnabled());
    }

    void unhandledCommandPassesToTheApplication()
    {
        TestWindow w;
        QStringList calls;
        // The window's handler returns false, which passes the command on. The application's
        // handler then runs, and Dispatch returns its true.
        MenuHandlers::Bind(&w, "HelpAbout", [&] { calls << "window"; return false; });
        MenuHandlers::Bind(qApp, "HelpAbout", [&] { calls << "app"; return true; });
        activate(&w);
        QVERIFY(MenuHandlers::Dispatch("helpabout")); // names ignore letter case
        QCOMPARE(calls, QStringList({"window", "app"}));
    }

    void handlerMayDeleteItsWindow()
    {
        auto *w = new TestWindow;
        activate(w);
        // The handler deletes the window it is bound to during dispatch. Dispatch must get through
        // that and report the false the handler returned.
        MenuHandlers::Bind(w, "FileClose", [w] { delete w; return false; });
        QVERIFY(!MenuHandlers::Dispatch("FileClose"));
    }

    void editEntriesActOnTheFocusedTextField()
    {
        MainMenuBar &bar = MainMenuBarInstance();
        TestWindow w;
        activate(&w);
        // With a button focused no Edit entry has a target, so all six are disabled.
        w.button->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w.button);
        for (QAction *a : {bar.EditUndo(), bar.EditCut(), bar.EditCopy(), bar.EditPaste(),
                           bar.EditClear(), bar.EditSelectAll()})
            QVERIFY2(!a->isEnabled(), qPrintable(a->objectName()));

        w.field->setText(QStringLiteral("hello"));
        w.field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w.field);
        // With no selection, Copy and Cut stay off while Paste and Select All are on; Refresh
        // reads the focused field again before the checks.
        w.field->deselect();
        bar.Refresh();
        QVERIFY(!bar.EditCopy()->isEnabled());
        QVERIFY(!bar.EditCut()->isEnabled());
        QVERIFY(bar.EditPaste()->isEnabled());
        QVERIFY(bar.EditSelectAll()->isEnabled());

        bar.EditSelectAll()->trigger();
        QCOMPARE(w.field->selectedText(), QStringLiteral("hello"));
        emit bar.Menu("EditMenu")->aboutToShow(); // opening the menu looks again
        QVERIFY(bar.EditCopy()->isEnabled());
        QVERIFY(bar.EditCut()->isEnabled());

        // Cut empties the field and fills the clipboard. Two Pastes then give "hellohello", and
        // one Undo removes the last paste, leaving "hello".
        bar.EditCut()->trigger();
        QCOMPARE(w.field->text(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("hello"));
        bar.EditPaste()->trigger();
        bar.EditPaste()->trigger();
        QCOMPARE(w.field->text(), QStringLiteral("hellohello"));
        bar.Refresh();
        bar.EditUndo()->trigger();
        QCOMPARE(w.field->text(), QStringLiteral("hello"));
        // Select All and then Delete empty the field.
        bar.EditSelectAll()->trigger();
        bar.Refresh();
        bar.EditClear()->trigger();
        QCOMPARE(w.field->text(), QString());

        // Nothing is copied out of a password field.
        w.field->setText(QStringLiteral("secret"));
        // Password echo mode turns Copy and Cut off even with text selected, and dispatching
        // EditCopy returns false.
        w.field->setEchoMode(QLineEdit::Password);
        w.field->selectAll();
        bar.Refresh();
        QVERIFY(!bar.EditCopy()->isEnabled());
        QVERIFY(!bar.EditCut()->isEnabled());
        QVERIFY(!MenuHandlers::Dispatch("EditCopy"));
    }

    // Once a menu was worked with the keyboard, the bar takes the focus whenever it opens;
    // the Edit entries still belong to the control the user was in.
    void editEntriesFollowTheUsersControlAfterKeyboardUse()
    {
        MainMenuBar &bar = MainMenuBarInstance();
        TestWindow w;
        activate(&w);
        w.field->setText(QStringLiteral("device line"));
        w.field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w.field);
        QMenuBar *menuBar = w.menuBar();
        QMenu *edit = bar.Menu("EditMenu");
        // The centre of the Edit title in this window's bar, where the mouse clicks to open the
        // menu.
        const QPoint editAt = menuBar->actionGeometry(bar.EditMenu()).center();

        // The entries as the menu shows (aboutToShow) and while it is open.
        QStringList wrong;
        // Collects every failure instead of stopping at the first, so one message lists what was
        // wrong at each opening.
        const auto look = [&](const QString &when) {
            if (!bar.EditCopy()->isEnabled())
                wrong << when + ": Copy disabled";
            if (!bar.EditSelectAll()->isEnabled())
                wrong << when + ": Select All disabled";
            if (MenuHandlers::FocusedControl() != w.field)
                wrong << when + ": the commands go elsewhere";
        };
        int opening = 0;
        connect(edit, &QMenu::aboutToShow, &w, [&] { look(QStringLiteral("opening %1").arg(opening)); });
        const auto openEditWithTheMouse = [&] {
            ++opening;
            // The field's text is selected before each opening, so Copy and Select All should be
            // on and commands should go to the field, not to the bar.
            w.field->selectAll();
            QTest::mouseClick(menuBar, Qt::LeftButton, {}, editAt);
            QTRY_VERIFY(edit->isVisible());
            look(QStringLiteral("opening %1, open").arg(opening));
        };

        // Down, Escape, Escape: the menu, then the bar's keyboard mode, are left.
        openEditWithTheMouse();
        QTest::keyClick(edit, Qt::Key_Down);
        QTest::keyClick(edit, Qt::Key_Escape);
        QTRY_VERIFY(!edit->isVisible());
        // The second Escape goes to whatever holds the focus once the menu has closed. It ends
        // keyboard mode and gives the focus back to the field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), w.field);
        // Alt alone puts the bar in keyboard mode, with the focus; the mouse opens Edit then.
        QTest::keyClick(w.field, Qt::Key_Alt);
        QTRY_COMPARE(QApplication::focusWidget(), menuBar);
        openEditWithTheMouse();
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral("; "))));

        // Copy chosen by its mnemonic while the bar holds the keyboard copies from the field.
        QGuiApplication::clipboard()->clear();
        // C is Copy's mnemonic, from "&Copy". It runs Copy, closes the menu and returns the focus
        // to the field.
        QTest::keyClick(edit, Qt::Key_C);
        QTRY_VERIFY(!edit->isVisible());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("device line"));
        QTRY_COMPARE(QApplication::focusWidget(), w.field);
        // The shared Edit menu outlives this window, and the lambda captures this test's locals,
        // so the connection is removed here.
        edit->disconnect(&w);
    }

    void editShortcutsActOnceInATextField()
    {
        TestWindow w;
        activate(&w);
        w.field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), w.field);
        QGuiApplication::clipboard()->setText(QStringLiteral("x"));
        w.field->clear();
        // One key click gives a single "x", so the shortcut is not applied by both the field and
        // the menu entry.
        QTest::keyClick(w.field, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.field->text(), QStringLiteral("x"));
        QTest::keyClick(w.field, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(w.field->selectedText(), QStringLiteral("x"));

        // A read-only console still copies its selection.
        auto *console = new QPlainTextEdit(QStringLiteral("device line"));
        console->setReadOnly(true);
        w.centralWidget()->layout()->addWidget(console);
        console->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), console);
        console->selectAll();
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(console, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("device line"));
        MainMenuBar &bar = MainMenuBarInstance();
        bar.Refresh();
        // The console is read-only, so only Copy is enabled; Cut and Paste are off.
        QVERIFY(bar.EditCopy()->isEnabled());
        QVERIFY(!bar.EditCut()->isEnabled());
        QVERIFY(!bar.EditPaste()->isEnabled());
    }

    void windowWithoutBarTakesTheShortcuts()
    {
        QWidget log;
        // The widget has no bar but gets the entries' shortcuts, so Ctrl+W reaches the FileClose
        // handler bound on it.
        MainMenuBarInstance().AddShortcutsTo(&log);
        int closed = 0;
        MenuHandlers::Bind(&log, "FileClose", [&] { ++closed; return true; });
        activate(&log);
        QTest::keyClick(&log, Qt::Key_W, Qt::ControlModifier);
        QCOMPARE(closed, 1);
    }

    // Runs last: the quit item closes every window; one that refuses stops the quit.
    void quitClosesTheWindows()
    {
        struct Stubborn : TestWindow
        {
            // Refuses every close.
            void closeEvent(QCloseEvent *e) override { e->ignore(); }
        };
        {
            Stubborn w;
            activate(&w);
            // Dispatch still reports the quit as handled, but the refusing window stays open.
            QVERIFY(MenuHandlers::Dispatch("FileQuit"));
            QVERIFY(w.isVisible());
        }
        // With the stubborn window gone, two ordinary windows, one active and one only shown, are
        // both closed by quit.
        TestWindow w1, w2;
        activate(&w1);
        w2.show();
        QVERIFY(MainMenuBarInstance().FileQuit()->isEnabled());
        QVERIFY(MenuHandlers::Dispatch("FileQuit"));
        QVERIFY(!w1.isVisible());
        QVERIFY(!w2.isVisible());
    }
};

// Slots run in the order they are declared, which is why quitClosesTheWindows comes last.
QTEST_MAIN(TstMainMenuBar)
#include "tst_mainmenubar.moc"
