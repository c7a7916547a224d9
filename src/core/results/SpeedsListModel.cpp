/*
 * Presents a shared capture table as a four-column Qt table model. SetTable swaps the table inside
 * a model reset, and rowCount follows IntervalSpeeds. Each cell's text is built only when a view
 * asks: SeriesOf maps the column to a series, a bounds check against that series follows, and then
 * the value is formatted. A null text becomes an empty QVariant, so a missing entry shows as a
 * blank cell.
 */
#include "results/SpeedsListModel.h"

#include "text/NumberFormat.h"

#include <algorithm>
#include <limits>

SpeedsListModel::SpeedsListModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void SpeedsListModel::SetTable(ResultSpeedTablePtr table)
{
    // Views drop their cached rows before the table is swapped, then re-read everything
    // afterwards.
    beginResetModel();
    mTable = std::move(table);
    endResetModel();
}

QString SpeedsListModel::CellText(double value)
{
    static const NumberFormat::Pattern pattern(QStringLiteral("-0.00"));
    // No terminator is written, because the length is passed to fromLatin1 explicitly.
    char text[NumberFormat::kMaxChars];
    return QString::fromLatin1(text, NumberFormat::Append(value, pattern, text, nullptr) - text);
}

const QVector<double> *SpeedsListModel::SeriesOf(int column) const
{
    if (!mTable)
        return nullptr;
    switch (column) {
    case IntSpeed:
        return &mTable->IntervalSpeeds;
    case IntAccel:
        return &mTable->IntervalAccelerations;
    case OvSpeed:
        return &mTable->OverallSpeeds;
    case OvAccel:
        return &mTable->OverallAccelerations;
    default:
        return nullptr;
    }
}

QString SpeedsListModel::CellText(int row, int column) const
{
    const QVector<double> *series = SeriesOf(column);
    // The bounds check uses this column's own series, not IntervalSpeeds, so a shorter series
    // gives a null string instead of a read past its end.
    if (!series || row < 0 || row >= series->size())
        return QString();
    return CellText(series->at(row));
}

int SpeedsListModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid() || !mTable)
        return 0;
    // A view counts rows in int; a capture beyond that is shown cut short.
    return static_cast<int>(std::min<qsizetype>(mTable->IntervalSpeeds.size(), std::numeric_limits<int>::max()));
}

int SpeedsListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SpeedsListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return QVariant();
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = CellText(index.row(), index.column());
        // A null text becomes an invalid QVariant, so the view draws nothing in that cell.
        return text.isNull() ? QVariant() : QVariant(text);
    }
    case Qt::TextAlignmentRole:
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant SpeedsListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only the horizontal header is customised; vertical headers use the base class.
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::TextAlignmentRole)
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    // The headings are indexed by the Column values and match its order.
    static const char *const headings[ColumnCount] = {"IntSpeed", "IntAccel", "OvSpeed", "OvAccel"};
    if (section < 0 || section >= ColumnCount)
        return QVariant();
    return QString::fromLatin1(headings[section]);
}
