/*
 * Table model over an append-only list of log records in three fixed columns: event time, block
 * time and event name. Views read cells through data, which also supplies per-column alignment and
 * a tint for even rows, while Cell and Line give the same text to non-view code. Appends are
 * wrapped in beginInsertRows/endInsertRows so attached views stay in step, and an alignment change
 * emits dataChanged for the whole column.
 */
#include "reports/LogRowModel.h"

LogRowModel::LogRowModel(QObject *parent) : QAbstractTableModel(parent) {}

int LogRowModel::rowCount(const QModelIndex &parent) const
{
    // A table has no child rows, so any valid parent gets zero.
    return parent.isValid() ? 0 : int(mRows.size());
}

int LogRowModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : 3;
}

QString LogRowModel::Cell(int row, int column) const
{
    if (row < 0 || row >= mRows.size())
        return {};
    const LoggerMsgRec &rec = mRows.at(row);
    switch (column) {
    case 0: return rec.EventTime;
    case 1: return rec.BlockTime;
    case 2: return rec.EventName;
    default: return {};
    }
}

QVariant LogRowModel::data(const QModelIndex &index, int role) const
{
    // The column bound also guards mAlignment, which has three entries indexed by column.
    if (!index.isValid() || index.row() >= mRows.size() || index.column() > 2)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return Cell(index.row(), index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(int(mAlignment[index.column()]));
    case RowTintRole:
        // Rows 0, 2, 4 and so on get EvenRowTint; odd rows return an invalid QVariant, meaning no
        // tint.
        return index.row() % 2 == 0 ? QVariant::fromValue(EvenRowTint) : QVariant();
    default:
        return {};
    }
}

QVariant LogRowModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case 0: return QStringLiteral("EventTime");
    case 1: return QStringLiteral("BlockTime");
    case 2: return QStringLiteral("Event");
    default: return {};
    }
}

void LogRowModel::AppendRow(const LoggerMsgRec &row)
{
    const int at = int(mRows.size());
    beginInsertRows(QModelIndex(), at, at);
    mRows.append(row);
    endInsertRows();
}

// Appending 3 rows onto 5 announces rows 5 to 7 in one insertion. An empty model takes the moved
// list whole.
void LogRowModel::AppendRows(QList<LoggerMsgRec> rows)
{
    if (rows.isEmpty())
        return;
    const int at = int(mRows.size());
    beginInsertRows(QModelIndex(), at, at + int(rows.size()) - 1);
    if (mRows.isEmpty())
        mRows = std::move(rows);
    else
        mRows.append(std::move(rows));
    endInsertRows();
}

void LogRowModel::SetColumnAlignment(int column, Qt::Alignment alignment)
{
    if (column < 0 || column > 2)
        return;
    mAlignment[column] = alignment;
    // An empty model has no valid index range to report.
    if (!mRows.isEmpty())
        emit dataChanged(index(0, column), index(int(mRows.size()) - 1, column), {Qt::TextAlignmentRole});
}

Qt::Alignment LogRowModel::ColumnAlignment(int column) const
{
    return column >= 0 && column <= 2 ? mAlignment[column] : Qt::Alignment();
}

QStringList LogRowModel::DumpLines() const
{
    QStringList lines;
    lines.reserve(mRows.size());
    for (int row = 0; row < mRows.size(); ++row)
        lines.append(Line(row));
    return lines;
}

QString LogRowModel::Line(int row) const
{
    if (row < 0 || row >= mRows.size())
        return {};
    const LoggerMsgRec &rec = mRows.at(row);
    const QString gap = QStringLiteral("  ");
    // Fields are joined without padding, so text columns line up only when field widths match.
    return rec.EventTime + gap + rec.BlockTime + gap + rec.EventName;
}
