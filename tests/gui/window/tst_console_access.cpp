#include "common/WindowTestSupport.h"
#include "menu/MainMenuBar.h"
#include "window/ConsoleView.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QtTest>

#include <memory>

// The console as the user reaches it besides reading it: its context menu, its keyboard focus
// and what it tells assistive technology.
namespace {

// A main window in front, its console holding the focus.
struct Front
{
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>(WindowTestServices());
    ConsoleView *console = window->MessageArea();

    bool Open()
    {
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get()))
            return false;
        console->setFocus();
        return QTest::qWaitFor([&] { return QApplication::focusWidget() == console; });
    }
};

QMenu *OpenPopup()
{
    QMenu *menu = nullptr;
    (void)QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu *>(QApplication::activePopupWidget())); });
    return menu;
}

QStringList Texts(const QList<QAction *> &actions)
{
    QStringList texts;
    for (QAction *a : actions)
        texts << a->text() + QLatin1Char('|') + a->shortcut().toString();
    return texts;
}

} // namespace

class TestConsoleAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InitWindowTestPrefs(); }
    void contextMenu_data();
    void contextMenu();
};

void TestConsoleAccess::contextMenu_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("select"); // the second line
    QTest::addColumn<bool>("keyboard"); // the menu key, else a right click
    QTest::addColumn<bool>("copy");
    QTest::addColumn<bool>("selectAll");
    QTest::newRow("empty") << QString() << false << false << false << false;
    QTest::newRow("text") << QStringLiteral("one\ntwo\n") << false << false << false << true;
    QTest::newRow("selection") << QStringLiteral("one\ntwo\n") << true << false << true << true;
    QTest::newRow("selection, menu key") << QStringLiteral("one\ntwo\n") << true << true << true << true;
}

// A right click (or the menu key) offers Copy and Select All, enabled as the Edit menu's are,
// and they act on the console.
void TestConsoleAccess::contextMenu()
{
    QFETCH(QString, text);
    QFETCH(bool, select);
    QFETCH(bool, keyboard);
    QFETCH(bool, copy);
    QFETCH(bool, selectAll);
    Front f;
    QVERIFY(f.Open());
    f.console->AppendText(text);
    f.console->Flush();
    if (select) {
        QTest::keyClick(f.console, Qt::Key_Up, Qt::ShiftModifier);
        QCOMPARE(f.console->SelectedText(), QStringLiteral("two\n"));
    }
    MainMenuBar &bar = MainMenuBarInstance();
    bar.Refresh();
    QCOMPARE(bar.EditCopy()->isEnabled(), copy);
    QCOMPARE(bar.EditSelectAll()->isEnabled(), selectAll);

    // Through the window, as the platform delivers them: the window's widgets route them. The
    // menu key reaches a window as a context menu event of its own (the platform makes it).
    QWindow *window = f.window->windowHandle();
    QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    if (keyboard)
        QCoreApplication::sendEvent(window, &menuKey);
    else
        QTest::mouseClick(window, Qt::RightButton, {}, f.console->viewport()->mapTo(f.window.get(), QPoint(200, 100)));
    QMenu *menu = OpenPopup();
    QVERIFY(menu);
    QCOMPARE(Texts(menu->actions()), Texts({bar.EditCopy(), bar.EditSelectAll()}));
    QCOMPARE(menu->actions()[0]->isEnabled(), copy);
    QCOMPARE(menu->actions()[1]->isEnabled(), selectAll);
    // The click keeps the selection, as in a text editor.
    QCOMPARE(f.console->HasSelectedText(), select);

    if (copy) {
        QGuiApplication::clipboard()->clear();
        menu->actions()[0]->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("two\n"));
    } else if (selectAll) {
        menu->actions()[1]->trigger();
        QCOMPARE(f.console->SelectedText(), text);
    }
    menu->close();
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

QTEST_MAIN(TestConsoleAccess)
#include "tst_console_access.moc"
