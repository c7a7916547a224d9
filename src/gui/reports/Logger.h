#pragma once

#include "log/Trace.h"
#include "reports/LogRowModel.h"

#include <QList>
#include <QWidget>

class ProblemReporter;
class QPushButton;
class QTableView;
class QTimer;

// The log window's rows with the even-row tint as a background colour.
class LoggerListModel : public LogRowModel
{
    Q_OBJECT
public:
    using LogRowModel::LogRowModel;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
};

// The log window: the trace rows in a three-column list, a Close button and a
// button that posts the listed rows as a problem report through the given reporter.
class Logger : public QWidget, public LoggerWindowInterface
{
    Q_OBJECT
public:
    explicit Logger(ProblemReporter &reporter);
    ~Logger() override;

    // Rows traced since the last timer tick, oldest first.
    QList<LoggerMsgRec> &MsgQueue() override { return mMsgQueue; }

    QTableView *ListBox1() const { return mListBox1; }
    QPushButton *PBCLose() const { return mPBCLose; }
    QPushButton *PBSend() const { return mPBSend; }
    QTimer *Timer1() const { return mTimer1; }
    LoggerListModel *Rows() const { return mRows; }

    void ListBox1_Opening();
    void PBCLose_Pressed();
    void PBSend_Pressed();
    void Timer1_Action();
    void AddMenuHandlers();
    void Event_Closing();
    bool _WindowMinimize_Action();
    bool _FileClose_Action();

    // Adds one row to the list; a missing row is skipped.
    void LogEvent(const LoggerMsgRec *row);
    // One line per list row: the three cells joined by two spaces.
    QStringList DumpListbox() const;

    // Brings this window to the front, over `other`, and again once `other` is first
    // exposed: a window manager puts a window it has just mapped on top.
    void ComeToFrontOf(QWidget *other);

    // Deletes the window once it is closed (and no post of its own is running).
    void SetDeleteWhenClosed(bool on) { mDeleteWhenClosed = on; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void PlaceControls();
    void DeleteIfClosed();

    ProblemReporter &mReporter;
    QList<LoggerMsgRec> mMsgQueue;
    LoggerListModel *mRows = nullptr;
    QTableView *mListBox1 = nullptr;
    QPushButton *mPBCLose = nullptr;
    QPushButton *mPBSend = nullptr;
    QTimer *mTimer1 = nullptr;
    int mPostDepth = 0;
    bool mDeleteWhenClosed = false;
    bool mClosed = false;
    bool mDeleteQueued = false;
};

// Opens the log window (or, when one exists, turns row queueing back on); gives the
// window it opened, or none.
Logger *ShowLogWindow(ProblemReporter &reporter);
