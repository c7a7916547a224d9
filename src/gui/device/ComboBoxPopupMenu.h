#pragma once

#include "device/DevicesPopup.h"

#include <QObject>

class QComboBox;

// PopupMenu rows on a QComboBox, for the port chooser. Mouse presses reach
// MouseDown before the list opens; a row the user picks, with mouse or
// keyboard, reaches SelectionChanged. Selecting a row from code reports nothing.
class ComboBoxPopupMenu : public QObject, public PopupMenu
{
    Q_OBJECT
public:
    explicit ComboBoxPopupMenu(QComboBox *combo);

    void RemoveAllRows() override;
    void AddRow(const QString &text) override;
    int LastAddedIndex() const override;
    int RowCount() const override;
    QString RowText(int row) const override;
    void SetRowTag(int row, const std::optional<SerialDeviceInfo> &tag) override;
    std::optional<SerialDeviceInfo> RowTag(int row) const override;
    int SelectedRowIndex() const override;
    void SetSelectedRowIndex(int row) override;

signals:
    // A receiver sets *keepClosed to keep the list from opening; it starts false.
    void MouseDown(int x, int y, bool *keepClosed);
    void SelectionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *mCombo;
    int mLastAdded = -1;
};
