#pragma once

#include "device/DevicesPopup.h"

#include <QObject>

#include <functional>

class QComboBox;

// PopupMenu rows on a QComboBox, for the port chooser. Mouse presses reach the
// mouse-down call before the list opens; a row the user picks, with mouse or
// keyboard, reaches SelectionChanged. Selecting a row from code reports nothing.
class ComboBoxPopupMenu : public QObject, public PopupMenu
{
    Q_OBJECT
public:
    // Takes where the press is, in the combo box; true keeps the list from opening.
    using MouseDownCall = std::function<bool(int x, int y)>;

    explicit ComboBoxPopupMenu(QComboBox *combo);

    // Called on every mouse press, guarded; none: the list opens.
    void SetMouseDown(MouseDownCall call) { mMouseDown = std::move(call); }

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
    void SelectionChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QComboBox *mCombo;
    MouseDownCall mMouseDown;
    int mLastAdded = -1;
};
