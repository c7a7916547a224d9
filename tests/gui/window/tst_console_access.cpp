#include "common/WindowTestSupport.h"
#include "menu/MainMenuBar.h"
#include "window/ConsoleView.h"
#include "window/MainWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QComboBox>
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

// The accessibility events of one object, as Qt hands them on.
struct Heard
{
    QAccessible::Event type;
    int position;
    QString text;
};
QObject *gListenedTo = nullptr;
QList<Heard> gHeard;

void Listen(QAccessibleEvent *event)
{
    if (event->object() != gListenedTo)
        return;
    Heard h{event->type(), -1, QString()};
    if (event->type() == QAccessible::TextInserted) {
        auto *e = static_cast<QAccessibleTextInsertEvent *>(event);
        h.position = e->changePosition();
        h.text = e->textInserted();
    } else if (event->type() == QAccessible::TextRemoved) {
        auto *e = static_cast<QAccessibleTextRemoveEvent *>(event);
        h.position = e->changePosition();
        h.text = e->textRemoved();
    } else if (event->type() == QAccessible::TextSelectionChanged) {
        auto *e = static_cast<QAccessibleTextSelectionEvent *>(event);
        h.position = e->selectionStart();
        h.text = QString::number(e->selectionEnd());
    }
    gHeard.append(h);
}

// The colour in the middle of an image's left edge: a frame's or a button outline's.
QColor LeftEdge(QWidget *w)
{
    const QImage image = w->grab().toImage();
    return image.pixelColor(0, image.height() / 2);
}

// Gives a control the focus the way the keyboard does, so that it shows.
bool TabOnto(QWidget *control)
{
    control->setFocus();
    QTest::keyClick(control, Qt::Key_Backtab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    return QApplication::focusWidget() == control && control->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

} // namespace

class TestConsoleAccess : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InitWindowTestPrefs(); }
    void contextMenu_data();
    void contextMenu();
    void accessibleText();
    void characterAtPoint_data();
    void characterAtPoint();
    void accessibleEventsAsTheScreenCatchesUp();
    void consoleShowsItsFocus();
    void connectShowsItsFocusAsTheOtherButtons();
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

// A screen reader reads the console as a read-only text: its text, length, caret and selection.
void TestConsoleAccess::accessibleText()
{
    Front f;
    QVERIFY(f.Open());
    const QString text = QStringLiteral("first line\nsecond line, é and \U0001F600\n");
    f.console->AppendText(text);
    f.console->Flush();
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(f.console);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(iface->state().readOnly);
    QVERIFY(iface->state().multiLine);
    QVERIFY(iface->state().focused);
    QAccessibleTextInterface *t = iface->textInterface();
    QVERIFY(t);
    QCOMPARE(t->characterCount(), int(text.size()));
    QCOMPARE(t->text(0, t->characterCount()), text);
    QCOMPARE(t->text(6, 10), QStringLiteral("line"));
    QCOMPARE(iface->text(QAccessible::Value), text);
    QVERIFY(!iface->editableTextInterface()); // nothing to type into

    QCOMPARE(t->selectionCount(), 0);
    QTest::keyClick(f.console, Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(t->selectionCount(), 1);
    int start = -1, end = -1;
    t->selection(0, &start, &end);
    QCOMPARE(t->text(start, end), f.console->SelectedText());
    QCOMPARE(t->cursorPosition(), start); // Shift+Up moved the caret back

    // And it selects: the console shows what assistive technology chose.
    t->setSelection(0, 6, 10);
    QCOMPARE(f.console->SelectedText(), QStringLiteral("line"));
    t->setCursorPosition(3);
    QCOMPARE(t->selectionCount(), 0);
    QCOMPARE(t->cursorPosition(), 3);
}

void TestConsoleAccess::characterAtPoint_data()
{
    QTest::addColumn<int>("offset");
    QTest::newRow("first") << 0;
    QTest::newRow("inside the first line") << 7;
    QTest::newRow("second line") << 16;
    QTest::newRow("wrapped onto a second row") << 11 + 150;
    QTest::newRow("last of the long line") << 11 + 199;
    QTest::newRow("wide") << 212;
    QTest::newRow("after a wide one") << 213;
    QTest::newRow("right to left, first") << 221;
    QTest::newRow("right to left, second") << 222;
    QTest::newRow("after right to left") << 226;
}

// Where a character shows on screen, and which character is at a point, agree.
void TestConsoleAccess::characterAtPoint()
{
    QFETCH(int, offset);
    Front f;
    QVERIFY(f.Open());
    // A plain line, one that wraps, one with wide characters, one written right to left.
    f.console->AppendText(QStringLiteral("first line\n") + QString(200, QLatin1Char('w')).replace(7, 1, QLatin1Char('i'))
                          + QStringLiteral("\n\u65e5\u672c\u8a9e text\n\u05e9\u05dc\u05d5\u05dd abc\n"));
    f.console->Flush();
    QAccessibleTextInterface *t = QAccessible::queryAccessibleInterface(f.console)->textInterface();
    QVERIFY(t);
    const QRect onScreen(f.console->viewport()->mapToGlobal(QPoint(0, 0)), f.console->viewport()->size());
    const QRect r = t->characterRect(offset);
    QVERIFY2(onScreen.contains(r), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())));
    QVERIFY(r.width() > 0 && r.height() > 0);
    QCOMPARE(t->offsetAtPoint(r.center()), offset);
    QCOMPARE(t->offsetAtPoint(r.topLeft()), offset);
    QCOMPARE(t->offsetAtPoint(r.bottomRight()), offset);
    QCOMPARE(t->offsetAtPoint(onScreen.topLeft() - QPoint(5, 5)), -1);
}

// Text that comes is told as the screen catches up with it, in batches; an emptied console and
// a new selection are told too.
void TestConsoleAccess::accessibleEventsAsTheScreenCatchesUp()
{
    Front f;
    QVERIFY(f.Open());
    // Qt hands accessibility events on only while a reader listens: with the accessibility
    // bus (with_accessibility_bus.sh, the test tst_console_access_live).
    if (!qEnvironmentVariableIsSet("VANDREL_ACCESSIBILITY_LIVE"))
        QSKIP("no accessibility bus here: tst_console_access_live runs this");
    QTRY_VERIFY(QAccessible::isActive());
    gListenedTo = f.console;
    gHeard.clear();
    const QAccessible::UpdateHandler previous = QAccessible::installUpdateHandler(Listen);
    const auto restore = qScopeGuard([&] {
        QAccessible::installUpdateHandler(previous);
        gListenedTo = nullptr;
    });

    QString sent;
    for (int i = 0; i < 500; ++i) {
        const QString line = QStringLiteral("device line %1").arg(i);
        f.console->AppendReceivedLine(line);
        sent += line + QLatin1Char('\n');
    }
    f.console->Flush();
    QString told;
    int inserts = 0;
    for (const Heard &h : std::as_const(gHeard)) {
        if (h.type != QAccessible::TextInserted)
            continue;
        QCOMPARE(h.position, int(told.size())); // each batch where the last one ended
        told += h.text;
        ++inserts;
    }
    QCOMPARE(told, sent);
    // Batched as the screen is: not one event per line.
    QVERIFY2(inserts >= 1 && inserts < 50, qPrintable(QString::number(inserts)));

    gHeard.clear();
    f.console->Clear();
    QCOMPARE(gHeard.size(), 1);
    QCOMPARE(gHeard[0].type, QAccessible::TextRemoved);
    QCOMPARE(gHeard[0].position, 0);
    QCOMPARE(gHeard[0].text.size(), sent.size());

    f.console->StatusMessage(QStringLiteral("after"));
    f.console->Flush();
    gHeard.clear();
    f.console->SelectAllText();
    QTRY_VERIFY(std::any_of(gHeard.begin(), gHeard.end(), [&](const Heard &h) {
        return h.type == QAccessible::TextSelectionChanged && h.position == 0
               && h.text == QString::number(f.console->Text().size());
    }));
}

// The console's frame shows the focus in the highlight colour; without it the frame is as before.
void TestConsoleAccess::consoleShowsItsFocus()
{
    Front f;
    QVERIFY(f.Open());
    const QColor highlight = f.console->palette().color(QPalette::Active, QPalette::Highlight);
    QVERIFY(TabOnto(f.console));
    const QImage focused = f.console->grab().toImage();
    QCOMPARE(LeftEdge(f.console), highlight);
    QVERIFY(TabOnto(f.window->PBClearConsole()));
    QVERIFY(LeftEdge(f.console) != highlight);
    QVERIFY(f.console->grab().toImage() != focused);
}

// Tabbing onto Connect, the default button, shows as it does on Disconnect: the outline
// takes the focus colour, and gives it back when the focus goes on.
void TestConsoleAccess::connectShowsItsFocusAsTheOtherButtons()
{
    Front f;
    QVERIFY(f.Open());
    QPushButton *connect = f.window->PBConnect();
    QPushButton *disconnect = f.window->PBDisconnect();
    QVERIFY(connect->isDefault());
    QVERIFY(TabOnto(f.window->DevicesPopup()));
    const QColor connectAway = LeftEdge(connect);
    const QColor disconnectAway = LeftEdge(disconnect);
    QVERIFY(TabOnto(disconnect));
    const QColor disconnectFocused = LeftEdge(disconnect);
    QVERIFY(disconnectFocused != disconnectAway); // the check sees a focused button
    QVERIFY(TabOnto(connect));
    QCOMPARE(LeftEdge(connect), disconnectFocused);
    QCOMPARE(connectAway, disconnectAway);
}

QTEST_MAIN(TestConsoleAccess)
#include "tst_console_access.moc"
