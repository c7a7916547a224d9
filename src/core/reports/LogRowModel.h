#pragma once

#include "log/Trace.h"

#include <QAbstractTableModel>
#include <QList>
#include <QStringList>

// The rows of the log window: event time, block time, event text. Rows are
// only ever appended, a batch at a time, so a long session costs one model
// insertion per batch however many rows it brings.
class LogRowModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    // Even rows (the first included) carry this tint.
    static constexpr quint32 EvenRowTint = 0xF3F6FA;
    // The tint of a row as 0xRRGGBB, invalid for rows that are not tinted.
    static constexpr int RowTintRole = Qt::UserRole + 1;

    explicit LogRowModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void AppendRow(const LoggerMsgRec &row);
    void AppendRows(QList<LoggerMsgRec> rows);

    QString Cell(int row, int column) const;
    void SetColumnAlignment(int column, Qt::Alignment alignment);
    Qt::Alignment ColumnAlignment(int column) const;

    // One line per row: the three cells joined by two spaces.
    QStringList DumpLines() const;
    // The line of one row, as DumpLines gives it.
    QString Line(int row) const;

private:
    QList<LoggerMsgRec> mRows;
    Qt::Alignment mAlignment[3] = {Qt::AlignLeft | Qt::AlignVCenter, Qt::AlignLeft | Qt::AlignVCenter,
                                   Qt::AlignLeft | Qt::AlignVCenter};
};
