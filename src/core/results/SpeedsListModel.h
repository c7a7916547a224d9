#pragma once

#include "results/ResultSpeedTable.h"

#include <QAbstractTableModel>

// The results list: one row per entry of IntervalSpeeds (sample 0 included),
// columns "IntSpeed", "IntAccel", "OvSpeed", "OvAccel", right-aligned. Cells are
// formatted "-0.00" when a view asks for them, so a capture of any size is
// shown at once. The model shares the table, which never changes.
//
// A table whose other series are shorter than IntervalSpeeds (the decoder
// never makes one) shows those cells empty instead of reading past the end.
class SpeedsListModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { IntSpeed = 0, IntAccel = 1, OvSpeed = 2, OvAccel = 3, ColumnCount = 4 };

    explicit SpeedsListModel(QObject *parent = nullptr);

    // Replaces the rows with those of table (null: no rows), as one model reset.
    void SetTable(ResultSpeedTablePtr table);
    const ResultSpeedTablePtr &Table() const { return mTable; }

    // The text of a cell, or a null string where the series has no entry.
    QString CellText(int row, int column) const;
    static QString CellText(double value); // "-0.00"

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    const QVector<double> *SeriesOf(int column) const;

    ResultSpeedTablePtr mTable;
};
