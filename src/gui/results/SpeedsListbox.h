#pragma once

#include <QTableView>

// The results list: a plain table over a model that formats its cells on demand. Rows
// all have one height, so the view never measures rows and a million of them cost no
// more than a screenful. The columns share the width equally until the user resizes one.
class SpeedsListbox : public QTableView
{
    Q_OBJECT

public:
    explicit SpeedsListbox(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void SpreadColumns();
    void FitRowHeight();

    QList<QMetaObject::Connection> mModelConnections;
    bool mSpreading = false;
    bool mUserSized = false;
};
