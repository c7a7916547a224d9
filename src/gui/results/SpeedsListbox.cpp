/*
 * Sets up a read-only table with single-row selection and one fixed row height taken from the
 * font. It shares the viewport width among the columns on each resize and on each reset or column
 * change of the model, until the user drags a column.
 */
#include "results/SpeedsListbox.h"

#include <QEvent>
#include <QHeaderView>
#include <QResizeEvent>

SpeedsListbox::SpeedsListbox(QWidget *parent) : QTableView(parent)
{
    QHeaderView *rows = verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    QHeaderView *columns = horizontalHeader();
    columns->show();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setHighlightSections(false);
    columns->setSectionsMovable(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the list for the next control; the arrow keys move within it.
    setTabKeyNavigation(false);
    setDragEnabled(false);
    setSortingEnabled(false);
    setShowGrid(false);
    setWordWrap(false);
    setFrameShape(QFrame::StyledPanel);
    FitRowHeight();

    connect(columns, &QHeaderView::sectionResized, this, [this] {
        // setColumnWidth also emits sectionResized; mSpreading tells the list's own resizes from
        // the user's, and after a user resize the widths are never spread again.
        if (!mSpreading)
            mUserSized = true;
    });
}

void SpeedsListbox::setModel(QAbstractItemModel *model)
{
    // Setting the same model again keeps its connections and the current widths.
    if (model == this->model())
        return;
    // Drops the old model's connections so its resets no longer re-spread this list.
    for (const QMetaObject::Connection &c : std::as_const(mModelConnections))
        disconnect(c);
    mModelConnections.clear();
    QTableView::setModel(model);
    if (model) {
        mModelConnections = {
            connect(model, &QAbstractItemModel::modelReset, this, &SpeedsListbox::SpreadColumns),
            connect(model, &QAbstractItemModel::columnsInserted, this, &SpeedsListbox::SpreadColumns),
            connect(model, &QAbstractItemModel::columnsRemoved, this, &SpeedsListbox::SpreadColumns),
        };
    }
    SpreadColumns();
}

void SpeedsListbox::SpreadColumns()
{
    const int n = model() ? model()->columnCount() : 0;
    if (n <= 0 || mUserSized)
        return;
    mSpreading = true;
    const int width = viewport()->width();
    for (int c = 0; c < n; ++c)
        setColumnWidth(c, width / n + (c < width % n ? 1 : 0));
    mSpreading = false;
}

void SpeedsListbox::FitRowHeight()
{
    // With Fixed resize mode every row takes this default, text height plus 4 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void SpeedsListbox::resizeEvent(QResizeEvent *event)
{
    QTableView::resizeEvent(event);
    // Runs after the base so the viewport already has its new width.
    SpreadColumns();
}

void SpeedsListbox::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitRowHeight();
}
