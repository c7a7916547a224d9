#include "reports/Logger.h"

#include "app/HandlerGuard.h"
#include "reports/ProblemReport.h"
#include "menu/MainMenuBar.h"
#include "menu/MenuHandlers.h"

#include <QCloseEvent>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeySequence>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QWindow>

#include <functional>

namespace {

// No focus ring: the cell the view makes current on focus looks like the rest of its row.
class NoFocusRingDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

} // namespace

QVariant LoggerListModel::data(const QModelIndex &index, int role) const
{
    if (role == Qt::BackgroundRole || role == Qt::ForegroundRole) {
        const QVariant tint = LogRowModel::data(index, RowTintRole);
        if (!tint.isValid())
            return QVariant();
        // The tint is light on any desktop; the desktop's own text colour may be light too.
        return QVariant(role == Qt::BackgroundRole ? QColor(QRgb(tint.toUInt())) : QColor(Qt::black));
    }
    return LogRowModel::data(index, role);
}

Logger::Logger(ProblemReporter &reporter) : mReporter(reporter)
{
    Layout();
    CreateControls();
    AddMenuHandlers();
}

Logger::~Logger()
{
    // Never leave the trace facility pointing at a window that is gone.
    if (Trace::LoggerWindow() == this)
        Trace::DetachLoggerWindow();
}

void Logger::Layout()
{
    setWindowTitle(QStringLiteral("Logger"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    setMinimumSize(600, 453);
    setMaximumSize(32000, 32000);
    resize(600, 453);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(0, 0), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void Logger::CreateControls()
{
    _CreateControls0();
}

void Logger::_CreateControls0()
{
    mRows = new LoggerListModel(this);
    mListBox1 = new QTableView(this);
    mListBox1->setModel(mRows);
    mListBox1->setItemDelegate(new NoFocusRingDelegate(mListBox1));
    QFont font(QStringLiteral("Courier"));
    // The size counts in pixels, as on the platform the window was drawn for: in points a
    // 15-character time outgrows its 120-pixel column on a 96 dpi screen.
    font.setPixelSize(12);
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    mListBox1->setFont(font);
    mListBox1->setFrameShape(QFrame::StyledPanel);
    mListBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    mListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    mListBox1->setSelectionMode(QAbstractItemView::SingleSelection);
    mListBox1->setSelectionBehavior(QAbstractItemView::SelectRows);
    mListBox1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for Close and Send; the arrow keys move within it.
    mListBox1->setTabKeyNavigation(false);
    mListBox1->setDragEnabled(false);
    mListBox1->setDragDropMode(QAbstractItemView::NoDragDrop);
    mListBox1->setShowGrid(false);
    mListBox1->setWordWrap(false);
    mListBox1->setSortingEnabled(false);
    mListBox1->setAttribute(Qt::WA_MacShowFocusRect, false);
    mListBox1->verticalHeader()->hide();
    // One height for every row, taken from the font: no per-row measuring,
    // which a list of a million rows could not afford.
    mListBox1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    mListBox1->verticalHeader()->setDefaultSectionSize(QFontMetrics(font).height() + 4);
    QHeaderView *header = mListBox1->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setStretchLastSection(true);
    header->setSectionsMovable(false);
    mListBox1->setColumnWidth(0, 120);
    mListBox1->setColumnWidth(1, 120);
    ListBox1_Opening();

    mPBCLose = new QPushButton(QStringLiteral("Close"), this);
    connect(mPBCLose, &QPushButton::clicked, this, Guard([this] { PBCLose_Pressed(); }));
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, mPBCLose, &QPushButton::click);

    mPBSend = new QPushButton(QStringLiteral("Send to Merrivane"), this);
    connect(mPBSend, &QPushButton::clicked, this, Guard([this] { PBSend_Pressed(); }));

    mTimer1 = new QTimer(this);
    mTimer1->setInterval(500);
    mTimer1->setSingleShot(false);
    connect(mTimer1, &QTimer::timeout, this, Guard([this] { Timer1_Action(); }));
    mTimer1->start();

    setTabOrder(mListBox1, mPBCLose);
    setTabOrder(mPBCLose, mPBSend);
    PlaceControls();
}

void Logger::PlaceControls()
{
    // List on all four edges, Close on the right and bottom, Send on the left and bottom.
    const int w = width();
    const int h = height();
    mListBox1->setGeometry(-1, -1, w + 2, h - 43);
    mPBCLose->setGeometry(w - 130, h - 33, 80, 20);
    mPBSend->setGeometry(225, h - 33, 150, 20);
}

void Logger::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (mListBox1)
        PlaceControls();
}

namespace {
// Calls back once, when the watched window is first exposed.
class FirstExposure final : public QObject
{
public:
    FirstExposure(QWindow *watched, QObject *owner, std::function<void()> exposed)
        : QObject(owner), mExposed(std::move(exposed))
    {
        watched->installEventFilter(this);
        connect(watched, &QObject::destroyed, this, &QObject::deleteLater);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed()) {
            watched->removeEventFilter(this);
            deleteLater();
            mExposed();
        }
        return false;
    }

private:
    std::function<void()> mExposed;
};
} // namespace

void Logger::ComeToFrontOf(QWidget *other)
{
    const auto toFront = [this] {
        if (!isVisible())
            return;
        raise();
        activateWindow();
    };
    toFront();
    if (other && other->windowHandle() && !other->windowHandle()->isExposed())
        new FirstExposure(other->windowHandle(), this, toFront);
}

void Logger::ListBox1_Opening()
{
    mRows->SetColumnAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    mRows->SetColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
}

void Logger::PBCLose_Pressed()
{
    close();
}

void Logger::PBSend_Pressed()
{
    // One press, one report: while one goes out, Send starts nothing.
    if (mPostDepth > 0)
        return;
    // The post runs the event loop; a close meanwhile must not delete us
    // under our own feet.
    struct Depth
    {
        Logger *self;
        explicit Depth(Logger *l) : self(l)
        {
            ++self->mPostDepth;
            self->mPBSend->setEnabled(false);
        }
        ~Depth()
        {
            self->mPBSend->setEnabled(true);
            if (--self->mPostDepth == 0 && self->mClosed)
                self->DeleteIfClosed();
        }
    } depth(this);
    // The rows listed now, read a slice at a time as the report is made; rows listed
    // meanwhile come after them and are not part of it.
    const int listed = mRows->rowCount();
    LoggerListModel *rows = mRows;
    mReporter.PostLinesReport(
        listed, [rows](qsizetype row) { return rows->Line(int(row)); }, QStringLiteral("Log File"), frameGeometry());
}

void Logger::Timer1_Action()
{
    if (mMsgQueue.isEmpty())
        return;
    // The whole queue in one insertion; rows traced meanwhile start a new queue.
    mRows->AppendRows(std::exchange(mMsgQueue, {}));
}

void Logger::LogEvent(const LoggerMsgRec *row)
{
    if (!row)
        return;
    mRows->AppendRow(*row);
}

QStringList Logger::DumpListbox() const
{
    return mRows->DumpLines();
}

void Logger::AddMenuHandlers()
{
    MenuHandlers::Bind(this, QStringLiteral("WindowMinimize"), [this] { return _WindowMinimize_Action(); });
    MenuHandlers::Bind(this, QStringLiteral("FileClose"), [this] { return _FileClose_Action(); });
    // No menu bar of its own, but Ctrl+W and the other entries still reach it.
    MainMenuBarInstance().AddShortcutsTo(this);
}

bool Logger::_WindowMinimize_Action()
{
    return false;
}

bool Logger::_FileClose_Action()
{
    close();
    return false;
}

void Logger::Event_Closing()
{
    Trace::DetachLoggerWindow();
}

void Logger::closeEvent(QCloseEvent *event)
{
    Event_Closing();
    mClosed = true;
    event->accept();
    if (mPostDepth == 0)
        DeleteIfClosed();
}

void Logger::DeleteIfClosed()
{
    if (mDeleteWhenClosed && mClosed && !mDeleteQueued) {
        mDeleteQueued = true;
        deleteLater();
    }
}

Logger *ShowLogWindow(ProblemReporter &reporter)
{
    if (Trace::LoggerWindow()) {
        Trace::SetLogToWindow(true);
        return nullptr;
    }
    auto *window = new Logger(reporter);
    window->SetDeleteWhenClosed(true);
    Trace::AttachLoggerWindow(window);
    window->show();
    SetLogMask();
    const QStringList header = LogHeaderLines();
    for (const QString &line : header)
        window->MsgQueue().append(LoggerMsgRec(QString(), QString(), line));
    Trace::SetLogToWindow(true);
    return window;
}
