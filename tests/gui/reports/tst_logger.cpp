/*
 * Exercises the Logger window with Qt Test: its layout, row tinting, focus order, how queued trace
 * rows reach its list, and how Send posts those rows. Rows travel from LogMsg into MsgQueue, then
 * Timer1_Action moves them into Rows in one batch, and DumpListbox turns them into the lines a
 * report carries. Tests that post build their own ProblemReporter aimed at a local FormSinkServer
 * and open the window through ShowLogWindow, which records it in the trace state. Every test
 * starts from Trace::ResetForTest, and cleanup closes any registered window and flushes deferred
 * deletions so it cannot reach the next test.
 */
#include "reports/Logger.h"

#include "common/TraceTesting.h"
#include "common/FormSinkServer.h"
#include "time/Clock.h"
#include "reports/PostFormSocket.h"
#include "app/AppServices.h"
#include "reports/ProblemReport.h"
#include "reports/SendProgressDialog.h"
#include "menu/MenuHandlers.h"

#include <QApplication>
#include <QColor>
#include <QHeaderView>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace {
// Runs pending deferred deletions at once, so a window scheduled for deletion is destroyed and a
// QPointer to it reads null without spinning the event loop.
void ProcessDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Null when no window is registered in the trace state or the registered one is not a Logger,
// because the result comes from dynamic_cast.
Logger *OpenLogger()
{
    return dynamic_cast<Logger *>(Trace::state().LoggerWindow);
}

// The build's endpoint with another address.
ReportEndpoint EndpointAt(const QString &url)
{
    ReportEndpoint endpoint = DefaultReportSettings();
    endpoint.Url = url;
    return endpoint;
}

// The progress windows on screen.
QList<SendProgressDialog *> ProgressWindows()
{
    QList<SendProgressDialog *> open;
    // topLevelWidgets also returns hidden windows, so the isVisible check leaves out a progress
    // window that was hidden, for example by Cancel.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<SendProgressDialog *>(w); dialog && dialog->isVisible())
            open << dialog;
    return open;
}

// Calls back when a progress window shows.
class ShowWatch : public QObject
{
public:
    explicit ShowWatch(std::function<void(QWidget *)> shown) : mShown(std::move(shown))
    {
        // Filtering on the application object sees the Show events of every object for as long as
        // the watcher lives, including dialogs created during a post.
        QApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            if (auto *dialog = qobject_cast<SendProgressDialog *>(watched))
                mShown(dialog);
        // Returning false lets the Show event go on to the dialog, so watching never changes what
        // the window does.
        return false;
    }

private:
    std::function<void(QWidget *)> mShown;
};

// A reader slow enough to spread a few MB over many progress reports.
QStringList SlowReader()
{
    return {"--read-delay", "0.005", "--read-chunk", "16384", "--rcvbuf", "16384"};
}

// Reads one column of every list row from top to bottom; column 2 gives the event texts that the
// send tests search.
QStringList Column(const Logger &logger, int column)
{
    QStringList out;
    for (int row = 0; row < logger.Rows()->rowCount(); ++row)
        out << logger.Rows()->Cell(row, column);
    return out;
}
} // namespace

class TestLogger : public QObject
{
    Q_OBJECT
    SystemClock mClock;
    // No preferences store: the reports go without the user's address.
    AppServices mServices;
    // For the windows that post nothing; its progress windows are the program's.
    ProblemReporter mReporter{DefaultReportSettings(), mClock, SendProgressWindows(), mServices};

private Q_SLOTS:
    // Clears LogToWindow, the mask and the registered window so that nothing an earlier test set
    // changes this one.
    void init() { Trace::ResetForTest(); }
    void cleanup()
    {
        // A window opened by ShowLogWindow outlives its test; closing it and flushing deletions
        // destroys it before the trace state is reset.
        if (Logger *logger = OpenLogger())
            logger->close();
        ProcessDeletes();
        Trace::ResetForTest();
    }

    void windowAndControlsAsLaidOut()
    {
        Logger logger(mReporter);
        QCOMPARE(logger.windowTitle(), QString("Logger"));
        QCOMPARE(logger.size(), QSize(600, 453));
        QCOMPARE(logger.minimumSize(), QSize(600, 453));
        QCOMPARE(logger.maximumSize(), QSize(32000, 32000));
        QVERIFY(logger.windowFlags() & Qt::WindowMaximizeButtonHint);
        QVERIFY(logger.windowFlags() & Qt::WindowMinimizeButtonHint);

        QTableView *list = logger.ListBox1();
        // The list reaches one pixel past the left, top and right edges: it is 602 wide in a
        // 600-wide window.
        QCOMPARE(list->geometry(), QRect(-1, -1, 602, 410));
        QCOMPARE(list->model()->columnCount(), 3);
        QStringList headings;
        for (int c = 0; c < 3; ++c)
            headings << list->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headings, QStringList({"EventTime", "BlockTime", "Event"}));
        QCOMPARE(list->columnWidth(0), 120);
        QCOMPARE(list->columnWidth(1), 120);
        QVERIFY(list->horizontalHeader()->stretchLastSection());
        QVERIFY(!list->horizontalHeader()->isHidden());
        QVERIFY(!list->verticalHeader()->isVisible());
        QCOMPARE(list->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        QCOMPARE(list->font().family(), QString("Courier"));
        QCOMPARE(list->font().pixelSize(), 12);
        QVERIFY(list->font().fixedPitch());
        QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        QCOMPARE(list->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
        QCOMPARE(list->selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(!list->showGrid());
        QCOMPARE(list->dragDropMode(), QAbstractItemView::NoDragDrop);

        QCOMPARE(logger.PBCLose()->geometry(), QRect(470, 420, 80, 20));
        QCOMPARE(logger.PBCLose()->text(), QString("Close"));
        QCOMPARE(logger.PBSend()->geometry(), QRect(225, 420, 150, 20));
        QCOMPARE(logger.PBSend()->text(), QString("Send to Merrivane"));
        QCOMPARE(logger.Timer1()->interval(), 500);
        QVERIFY(logger.Timer1()->isActive());
        QVERIFY(!logger.Timer1()->isSingleShot());

        // Time columns right-aligned, the text column as the list has it.
        LoggerMsgRec row("1", "2", "x");
        logger.LogEvent(&row);
        // Reads the TextAlignmentRole of row 0 in the given column and turns the stored int back
        // into alignment flags.
        const auto alignment = [&](int column) {
            return Qt::Alignment(logger.Rows()->data(logger.Rows()->index(0, column), Qt::TextAlignmentRole).toInt());
        };
        QVERIFY(alignment(0) & Qt::AlignRight);
        QVERIFY(alignment(1) & Qt::AlignRight);
        QVERIFY(alignment(2) & Qt::AlignLeft);

        // Anchors: the list to all edges, Close right and bottom, Send left and bottom.
        logger.show();
        // The window grows by 200 by 147, so the list becomes 802 by 410+147=557, Close moves to
        // 470+200, 420+147 = 670, 567, and Send keeps its x and moves only down to 567.
        logger.resize(800, 600);
        QCOMPARE(list->geometry(), QRect(-1, -1, 802, 557));
        QCOMPARE(logger.PBCLose()->geometry(), QRect(670, 567, 80, 20));
        QCOMPARE(logger.PBSend()->geometry(), QRect(225, 567, 150, 20));
    }

    // The widest times a trace gives, in the window's own font, fit their columns
    // without being cut short.
    void timeColumnsHoldTheirTexts()
    {
        Logger logger(mReporter);
        logger.show();
        QVERIFY(QTest::qWaitForWindowExposed(&logger));
        // A 15-digit time is the longest text the trace produces; the second row adds a large and
        // a small time, so both extremes are measured.
        const QString widest = TraceTimeText(999999999999999.0);
        QCOMPARE(widest.size(), 15);
        const LoggerMsgRec rows[] = {{widest, widest, "Finished posting form"},
                                     {TraceTimeText(3600.0e6), TraceTimeText(12.0), "x"}};
        for (const LoggerMsgRec &row : rows)
            logger.LogEvent(&row);
        QTableView *list = logger.ListBox1();
        // The width the list's delegate asks for to draw a cell whole, margins included.
        const auto needed = [list](int column) { return static_cast<QAbstractItemView *>(list)->sizeHintForColumn(column); };
        for (int column : {0, 1}) {
            QCOMPARE(list->columnWidth(column), 120);
            // Prints the width the delegate asked for when the check fails.
            QVERIFY2(needed(column) <= list->columnWidth(column), qPrintable(QString::number(needed(column))));
        }
    }

    void evenRowsAreTinted()
    {
        Logger logger(mReporter);
        for (int i = 0; i < 4; ++i) {
            LoggerMsgRec row("", "", QString::number(i));
            logger.LogEvent(&row);
        }
        for (int i = 0; i < 4; ++i) {
            const QVariant background = logger.Rows()->data(logger.Rows()->index(i, 1), Qt::BackgroundRole);
            // Only even rows carry a BackgroundRole: with four rows, rows 0 and 2 are tinted and
            // rows 1 and 3 return an invalid QVariant.
            if (i % 2 == 0)
                QCOMPARE(background.value<QColor>(), QColor(0xF3, 0xF6, 0xFA));
            else
                QVERIFY(!background.isValid());
        }
        // The tint is light whatever the desktop: on a dark one, whose text is light, a tinted
        // row brings its own dark text.
        QPalette dark = logger.ListBox1()->palette();
        dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
        dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        logger.ListBox1()->setPalette(dark);
        // Relative luminance as defined by WCAG, which linearises each sRGB channel before
        // weighting it; the contrast ratio below and its 4.5 threshold come from the same
        // standard.
        const auto luminance = [](const QColor &c) {
            const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        // Row 0 tests the tint against the model's own text colour, and row 1 tests the untinted
        // row against the dark palette.
        for (int i = 0; i < 2; ++i) {
            const QModelIndex cell = logger.Rows()->index(i, 2);
            const QVariant background = cell.data(Qt::BackgroundRole);
            const QVariant foreground = cell.data(Qt::ForegroundRole);
            // Where the model offers no colour, the view paints with the palette, so the dark Base
            // and Text are the colours that actually appear.
            const QColor ground = background.isValid() ? background.value<QColor>() : dark.color(QPalette::Base);
            const QColor text = foreground.isValid() ? foreground.value<QColor>() : dark.color(QPalette::Text);
            const double lg = luminance(ground), lt = luminance(text);
            const double contrast = (std::max(lg, lt) + 0.05) / (std::min(lg, lt) + 0.05);
            QVERIFY2(contrast >= 4.5, qPrintable(QStringLiteral("row %1: %2 on %3, contrast %4:1")
                                                     .arg(i).arg(text.name(), ground.name()).arg(contrast, 0, 'f', 1)));
        }
    }

    // The list has no focus ring: with the window active and the list holding the focus,
    // its current cell (the first, which the view picks on focus) is drawn like its row.
    void noCurrentCellFrame()
    {
        Logger logger(mReporter);
        for (int i = 0; i < 3; ++i) {
            LoggerMsgRec row("", "", QStringLiteral("header %1").arg(i));
            logger.LogEvent(&row);
        }
        logger.show();
        logger.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&logger));
        QTableView *list = logger.ListBox1();
        QTRY_VERIFY(list->hasFocus());
        QTRY_VERIFY(list->currentIndex().isValid());
        // With nothing selected, no selection highlight hides a focus frame, so any frame would
        // show up in the pixel check below.
        QVERIFY(list->selectionModel()->selectedIndexes().isEmpty());

        const QImage picture = list->viewport()->grab().toImage();
        // On a high-DPI screen the grabbed image is larger than the widget; for example, a ratio
        // of 2 reads image pixel (2x, 2y) for logical point (x, y).
        const qreal ratio = picture.devicePixelRatio();
        const QColor tint(0xF3, 0xF6, 0xFA);
        // The current cell and both time cells of row 0 hold no text and row 0 is even, so every
        // pixel must be the tint; any frame or text would leave other colours.
        for (const QModelIndex &index : {list->currentIndex(), list->model()->index(0, 0), list->model()->index(0, 1)}) {
            const QRect cell = list->visualRect(index);
            int other = 0;
            QColor seen;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x) {
                    const QColor c = picture.pixelColor(int(x * ratio), int(y * ratio));
                    if (c.rgb() != tint.rgb()) {
                        ++other;
                        seen = c;
                    }
                }
            QVERIFY2(other == 0, qPrintable(QStringLiteral("%1 pixels of the empty cell %2,%3 are not its row's tint, e.g. %4")
                                                .arg(other).arg(index.row()).arg(index.column()).arg(seen.name())));
        }
    }

    // Tab and Shift+Tab go from control to control: the list, Close, Send and round again;
    // the arrow keys still move within the list.
    void tabMovesBetweenTheControls()
    {
        Logger logger(mReporter);
        for (int i = 0; i < 3; ++i) {
            LoggerMsgRec row("", "", QStringLiteral("line %1").arg(i));
            logger.LogEvent(&row);
        }
        logger.show();
        logger.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&logger));
        QTableView *list = logger.ListBox1();
        list->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->hasFocus());
        list->setCurrentIndex(list->model()->index(0, 0));
        // Down moves the current row from 0 to 1 before the focus tests, so the last check can
        // show that tabbing left that row alone.
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->currentIndex().row(), 1);
        QVERIFY(list->hasFocus());

        // The list appears at both ends so the Tab loop checks the wrap back to the list; the
        // Backtab loop then walks the same chain in reverse, from Send back to the list.
        const QList<QWidget *> order{list, logger.PBCLose(), logger.PBSend(), list};
        for (qsizetype i = 1; i < order.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
        for (qsizetype i = order.size() - 2; i >= 0; --i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(QApplication::focusWidget(), order[i]);
        }
        QCOMPARE(list->currentIndex().row(), 1);
    }

    // Rows with no times are header lines and are prefixed with four spaces, so "  Date" becomes
    // six spaces and an empty row becomes four spaces. Timed rows join EventTime, BlockTime and
    // the name with two spaces each, so two spaces plus the eight-space pad of "        001,234"
    // leave ten spaces before the second time.
    void dumpListbox_data()
    {
        QTest::addColumn<QList<LoggerMsgRec>>("rows");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("empty") << QList<LoggerMsgRec>() << QStringList();
        QTest::newRow("header only")
            << QList<LoggerMsgRec>({{"", "", "  Date: 2026-01-02 03:04:05"}, {"", "", ""}})
            << QStringList({"      Date: 2026-01-02 03:04:05", "    "});
        QTest::newRow("mixed")
            << QList<LoggerMsgRec>({{"", "", "  User's OS: "},
                                    {"        001,234", "        001,234", "About to post form"},
                                    {"            012", "      1,000,000", "Finished posting form"}})
            << QStringList({"      User's OS: ", "        001,234          001,234  About to post form",
                            "            012        1,000,000  Finished posting form"});
    }
    void dumpListbox()
    {
        QFETCH(QList<LoggerMsgRec>, rows);
        QFETCH(QStringList, lines);
        Logger logger(mReporter);
        // MsgQueue gives writable access to the queue, and calling Timer1_Action directly moves
        // the rows into the list without waiting for the 500 ms timer.
        logger.MsgQueue() = rows;
        logger.Timer1_Action();
        QCOMPARE(logger.DumpListbox(), lines);
    }

    void missingRowIsSkipped()
    {
        Logger logger(mReporter);
        // A null record adds no row and does not crash.
        logger.LogEvent(nullptr);
        QCOMPARE(logger.Rows()->rowCount(), 0);
    }

    void showLogWindowStartsWithTheHeader()
    {
        // Queueing is still off at this point, so this line must never appear in the window.
        LogMsg("before the window", 0xFFFF);
        ShowLogWindow(mReporter);
        QPointer<Logger> logger = OpenLogger();
        QVERIFY(logger);
        QVERIFY(logger->isVisible());
        QVERIFY(Trace::state().LogToWindow);
        QCOMPARE(Trace::state().LogMask, quint64(0x53));

        const QStringList header = LogHeaderLines();
        QCOMPARE(logger->MsgQueue().size(), header.size());
        for (const LoggerMsgRec &row : logger->MsgQueue()) {
            QVERIFY(row.EventTime.isEmpty());
            QVERIFY(row.BlockTime.isEmpty());
        }
        QCOMPARE(logger->MsgQueue().last().EventName, QString());
        QCOMPARE(logger->MsgQueue()[1].EventName, header[1]);

        LogMsg("after the window", 0xFFFF);
        // LogMsg only appends to the queue; the list does not change until the timer runs.
        QCOMPARE(logger->MsgQueue().size(), header.size() + 1);
        // The timer empties the queue into the list, oldest first.
        QTRY_COMPARE_WITH_TIMEOUT(logger->Rows()->rowCount(), int(header.size() + 1), 3000);
        QVERIFY(logger->MsgQueue().isEmpty());
        QCOMPARE(Column(*logger, 2).last(), QString("after the window"));
        QVERIFY(!Column(*logger, 2).contains("before the window"));

        // A second call only turns queueing back on.
        Trace::state().LogToWindow = false;
        // The same window is reused and no second header is queued, so the queue the timer already
        // emptied stays empty.
        ShowLogWindow(mReporter);
        QCOMPARE(OpenLogger(), logger.data());
        QVERIFY(Trace::state().LogToWindow);
        QCOMPARE(logger->MsgQueue().size(), 0);
    }

    void closingStopsTheQueueing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("File > Close") << "menu";
    }
    void closingStopsTheQueueing()
    {
        QFETCH(QString, how);
        ShowLogWindow(mReporter);
        QPointer<Logger> logger = OpenLogger();
        QVERIFY(logger);
        // Makes the logger the active window so that the Escape key and the menu dispatch act on
        // it.
        QApplication::setActiveWindow(logger);
        if (how == "button") {
            QTest::mouseClick(logger->PBCLose(), Qt::LeftButton);
        } else if (how == "escape") {
            QTest::keyClick(logger, Qt::Key_Escape);
        } else {
            QVERIFY(MenuHandlers::Reachable("FileClose"));
            QVERIFY(MenuHandlers::Reachable("WindowMinimize"));
            MenuHandlers::Dispatch("FileClose");
        }
        // Each way of closing clears LogToWindow and the registered window at once, so the LogMsg
        // below finds no window to write to.
        QVERIFY(!Trace::state().LogToWindow);
        QCOMPARE(Trace::state().LoggerWindow, nullptr);
        LogMsg("nobody listens", 0xFFFF);
        // The window itself is destroyed only when deferred deletions are flushed.
        ProcessDeletes();
        QVERIFY(logger.isNull());
    }

    void menuHandlersAnswerFalse()
    {
        Logger logger(mReporter);
        logger.show();
        // Both handlers return false: minimizing leaves the window shown, and FileClose hides it.
        QVERIFY(!logger._WindowMinimize_Action());
        QVERIFY(logger.isVisible());
        QVERIFY(!logger._FileClose_Action());
        QVERIFY(!logger.isVisible());
    }

    void aBatchIsOneInsertion()
    {
        Logger logger(mReporter);
        logger.resize(600, 453);
        logger.show();
        QSignalSpy inserted(logger.Rows(), &QAbstractItemModel::rowsInserted);
        const QString time = QStringLiteral("        001,234");
        const QString text = QStringLiteral("||A traced line of ordinary length");
        // One million identical rows, all moved in by a single Timer1_Action call.
        QList<LoggerMsgRec> rows(1000000, LoggerMsgRec(time, time, text));
        logger.MsgQueue() = rows;
        logger.Timer1_Action();
        // The whole batch must arrive as one rowsInserted signal rather than one signal per row.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(logger.Rows()->rowCount(), 1000000);
        QVERIFY(logger.MsgQueue().isEmpty());
        // The view copes: scroll to the end and paint.
        logger.ListBox1()->scrollToBottom();
        QVERIFY(!logger.grab().isNull());
        QVERIFY(logger.ListBox1()->verticalScrollBar()->maximum() > 0);
        logger.MsgQueue().append(LoggerMsgRec(time, time, "one more"));
        logger.Timer1_Action();
        // A later batch adds exactly one more insertion, and DumpListbox then covers every row
        // from both batches.
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(logger.DumpListbox().size(), 1000001);
    }

    void sendPostsTheListedRows()
    {
        FormSinkServer server;
        QVERIFY(server.Start());
        ProblemReporter reporter(EndpointAt(server.Url()), mClock, SendProgressWindows(), mServices);
        ShowLogWindow(reporter);
        QPointer<Logger> logger = OpenLogger();
        LogMsg("a traced line", 0xFFFF);
        // Moves the traced line into the list so that the snapshot below holds it.
        logger->Timer1_Action();
        const QStringList listed = logger->DumpListbox();
        // This line stays queued, so it shows whether the report takes the queue or only the list.
        LogMsg("queued, not yet listed", 0xFFFF);

        QTest::mouseClick(logger->PBSend(), Qt::LeftButton);

        const auto requests = server.WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        QCOMPARE(FormSinkServer::Field(requests[0], "subject"), QString("Log File"));
        const QString body = FormSinkServer::Field(requests[0], "Exception Report");
        // The body ends with three newlines, then the listed lines joined by newlines, then a
        // final newline; whatever the report puts first is not checked.
        QVERIFY(body.endsWith("\n\n\n" + listed.join("\n") + "\n"));
        QVERIFY(!body.contains("queued, not yet listed"));
        // The post's own trace lines are logged after the body is built, so they cannot be part of
        // it.
        QVERIFY(!body.contains("About to post form"));

        // The post's own traces reach the list, not the report; its window is gone.
        logger->Timer1_Action();
        const QStringList names = Column(*logger, 2);
        QVERIFY(names.contains("About to post form"));
        QCOMPARE(names.last(), QString("Finished posting form"));
        // The progress window is scheduled for deletion when the post ends; after the flush, no
        // progress window of any kind remains.
        ProcessDeletes();
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<SendProgressDialog *>(w));
    }

    // A log window installs nothing for the rest of the program: with one open, a poster
    // given no progress windows posts its whole form and shows no window.
    void logWindowLeavesOtherPostersAlone()
    {
        FormSinkServer server(SlowReader());
        QVERIFY(server.Start());
        ShowLogWindow(mReporter);
        QVERIFY(OpenLogger());
        // An empty set of progress windows: enabling the dialog below then has nothing to show.
        PostFormSocket socket(mClock, {});
        FormDictionary form;
        // Six million characters sent to a slow reader make many progress reports, so any progress
        // window would be caught by the polling timer.
        form.Set("Exception Report", QString(6 * 1000 * 1000, QLatin1Char('P')));
        socket.SetFormData(form);
        socket.SetSendProgressDialogEnabled(true);
        int progressWindows = 0;
        QTimer watch;
        watch.setInterval(0);
        // Post runs the event loop while it sends, so this 0 ms timer polls during the post and
        // adds up every visible progress window it finds.
        QObject::connect(&watch, &QTimer::timeout, [&] { progressWindows += ProgressWindows().size(); });
        watch.start();
        socket.Post(server.Url(), 30);
        watch.stop();
        socket.SetSendProgressDialogEnabled(false);
        QCOMPARE(progressWindows, 0);
        QCOMPARE(socket.LastOutcome(), HTTPFormClient::PostOutcome::Completed);
        const auto requests = server.WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        // The sink reports that it received the whole request, and the field length confirms that
        // all six million characters arrived.
        QVERIFY(requests[0]["complete"].toBool());
        QCOMPARE(FormSinkServer::Field(requests[0], "Exception Report").size(), 6 * 1000 * 1000);
    }

    // The progress window opens over the log window before the report is made, and the
    // window goes on answering while it is made.
    void sendShowsItsProgressOverTheWindowFirst()
    {
        FormSinkServer server;
        QVERIFY(server.Start());
        ProblemReporter reporter(EndpointAt(server.Url()), mClock, SendProgressWindows(), mServices);
        ShowLogWindow(reporter);
        QPointer<Logger> logger = OpenLogger();
        // A position away from the default, so the centring check below proves that the dialog
        // follows the window.
        logger->move(150, 120);
        QVERIFY(QTest::qWaitForWindowExposed(logger));
        const QString time = QStringLiteral("        001,234");
        // 300,000 rows make building the report take long enough to count the event-loop turns
        // spent on it.
        logger->MsgQueue() = QList<LoggerMsgRec>(300000, LoggerMsgRec(time, time, "||A traced line of ordinary length"));
        logger->Timer1_Action();

        // Counts the event-loop turns from the moment the progress window shows until the
        // post begins.
        QPoint dialogCentre;
        // -1 means the progress window has not shown yet; ShowWatch sets the count to 0 and starts
        // the 0 ms timer on the first Show only.
        int turns = -1;
        bool posting = false;
        QTimer turn;
        turn.setInterval(0);
        const int listed = logger->Rows()->rowCount();
        QObject::connect(&turn, &QTimer::timeout, [&] {
            if (posting)
                return;
            // Queued or already moved into the list by the window's timer.
            const QString begins = QStringLiteral("About to post form");
            posting = std::any_of(logger->MsgQueue().begin(), logger->MsgQueue().end(),
                                  [&](const LoggerMsgRec &r) { return r.EventName == begins; });
            // Searches only the rows added after the batch, because the window's own timer may
            // already have moved the post's first trace out of the queue.
            for (int row = listed; row < logger->Rows()->rowCount() && !posting; ++row)
                posting = logger->Rows()->Cell(row, 2) == begins;
            if (!posting)
                ++turns;
        });
        ShowWatch shown([&](QWidget *dialog) {
            if (turns >= 0)
                return;
            dialogCentre = dialog->frameGeometry().center();
            turns = 0;
            turn.start();
        });
        QTest::mouseClick(logger->PBSend(), Qt::LeftButton);
        // More than one turn between the window showing and the post starting means the event loop
        // kept running while the report was built.
        QVERIFY2(turns > 1, qPrintable(QString::number(turns)));
        // The progress window is centred on the log window.
        QCOMPARE(dialogCentre, logger->frameGeometry().center());
        const auto requests = server.WaitForRequests(1);
        QCOMPARE(requests.size(), 1);
        QVERIFY(FormSinkServer::Field(requests[0], "Exception Report").contains("||A traced line of ordinary length\n"));
    }

    // While a report goes out, Send starts nothing: one press, one report.
    void onePressOneReport()
    {
        FormSinkServer server(SlowReader());
        QVERIFY(server.Start());
        ProblemReporter reporter(EndpointAt(server.Url()), mClock, SendProgressWindows(), mServices);
        ShowLogWindow(reporter);
        QPointer<Logger> logger = OpenLogger();
        const QString time = QStringLiteral("        001,234");
        // 30,000 rows give a body large enough, against the slow reader, for the bar to move above
        // 0 before the post ends.
        logger->MsgQueue() = QList<LoggerMsgRec>(30000, LoggerMsgRec(time, time, "||A traced line of ordinary length"));
        logger->Timer1_Action();
        // The user presses again once the bar has moved.
        bool pressedAgain = false;
        QTimer watch;
        watch.setInterval(10);
        // Fires inside the first click's post; once the bar has moved, it clicks Send a single
        // time, guarded by pressedAgain.
        QObject::connect(&watch, &QTimer::timeout, [&] {
            const QList<SendProgressDialog *> open = ProgressWindows();
            if (pressedAgain || open.isEmpty() || open[0]->SendProgress()->value() == 0)
                return;
            pressedAgain = true;
            QTest::mouseClick(logger->PBSend(), Qt::LeftButton);
        });
        watch.start();
        // The click returns only after the post ends, with the timer having fired during it.
        QTest::mouseClick(logger->PBSend(), Qt::LeftButton);
        watch.stop();
        QVERIFY(pressedAgain);

        // Once the post has ended, Send works again: this report is the second the sink sees.
        LogMsg("the second press", 0xFFFF);
        logger->Timer1_Action();
        QVERIFY(logger->PBSend()->isEnabled());
        QTest::mouseClick(logger->PBSend(), Qt::LeftButton);
        // Only two requests arrive: the press made during the post sent nothing, and the press
        // after it sent the report with the new line.
        const auto requests = server.WaitForRequests(2);
        QCOMPARE(requests.size(), 2);
        QVERIFY(!FormSinkServer::Field(requests[0], "Exception Report").contains("the second press"));
        QVERIFY(FormSinkServer::Field(requests[1], "Exception Report").contains("the second press"));
    }

    void closingDuringSendKeepsTheWindowUntilItReturns()
    {
        // The sink holds back its reply, so the post waits at the end long enough for the window
        // to be closed during it.
        FormSinkServer server({"--reply-delay", "1.0"});
        QVERIFY(server.Start());
        ProblemReporter reporter(EndpointAt(server.Url()), mClock, SendProgressWindows(), mServices);
        ShowLogWindow(reporter);
        QPointer<Logger> logger = OpenLogger();
        bool closedDuringPost = false;
        // The user closes the window once the whole request is out and its answer is awaited.
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *dialog = qobject_cast<SendProgressDialog *>(w);
                // A bar at 90 is taken as the whole request sent with the answer still awaited.
                if (!dialog || dialog->SendProgress()->value() != 90)
                    continue;
                watch.stop();
                logger->close();
                ProcessDeletes();
                // Even after deletions are flushed, the window survives while the post is still
                // running.
                closedDuringPost = !logger.isNull();
                return;
            }
        });
        watch.start();
        QTest::mouseClick(logger->PBSend(), Qt::LeftButton);
        QVERIFY(closedDuringPost);
        // Queueing stops at once even though the window is kept alive.
        QVERIFY(!Trace::state().LogToWindow);
        ProcessDeletes();
        // Once the Send click returns, the deferred deletion destroys the window.
        QVERIFY(logger.isNull());
        QCOMPARE(server.WaitForRequests(1).size(), 1);
    }
};

QTEST_MAIN(TestLogger)
#include "tst_logger.moc"
