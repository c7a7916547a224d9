/*
 * Adapts a QComboBox to the PopupMenu rows interface: an event filter on the combo sees mouse
 * presses before QComboBox handles them, so the mouse-down call can stop the list from opening.
 * User picks arrive through activated, while every row change made here runs under a
 * QSignalBlocker. Row tags are SerialDeviceInfo values kept in each item's data.
 */
#include "device/ComboBoxPopupMenu.h"

#include "app/HandlerGuard.h"

#include <QComboBox>
#include <QMouseEvent>
#include <QSignalBlocker>

// Parented to the combo, so it is deleted along with it.
ComboBoxPopupMenu::ComboBoxPopupMenu(QComboBox *combo) : QObject(combo), mCombo(combo)
{
    mCombo->installEventFilter(this);
    // activated is emitted only on user interaction, not on setCurrentIndex.
    connect(mCombo, &QComboBox::activated, this, &ComboBoxPopupMenu::SelectionChanged);
}

bool ComboBoxPopupMenu::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == mCombo && event->type() == QEvent::MouseButtonPress) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        bool keepClosed = false;
        if (mMouseDown)
            Guarded([&] { keepClosed = mMouseDown(at.x(), at.y()); });
        // Returning true consumes the press, so QComboBox never opens its list.
        return keepClosed;
    }
    return QObject::eventFilter(watched, event);
}

void ComboBoxPopupMenu::RemoveAllRows()
{
    const QSignalBlocker quiet(mCombo);
    mCombo->clear();
    mLastAdded = -1;
}

void ComboBoxPopupMenu::AddRow(const QString &text)
{
    const QSignalBlocker quiet(mCombo);
    mCombo->addItem(text);
    // addItem appends, so the new row is the last one.
    mLastAdded = mCombo->count() - 1;
    // A combo box selects the first row it gets; the chooser starts with none.
    if (mCombo->count() == 1)
        mCombo->setCurrentIndex(-1);
}

int ComboBoxPopupMenu::LastAddedIndex() const
{
    return mLastAdded;
}

int ComboBoxPopupMenu::RowCount() const
{
    return mCombo->count();
}

QString ComboBoxPopupMenu::RowText(int row) const
{
    return mCombo->itemText(row);
}

void ComboBoxPopupMenu::SetRowTag(int row, const std::optional<SerialDeviceInfo> &tag)
{
    // An empty QVariant fails canConvert in RowTag, so a cleared tag reads back as nullopt.
    mCombo->setItemData(row, tag ? QVariant::fromValue(*tag) : QVariant());
}

std::optional<SerialDeviceInfo> ComboBoxPopupMenu::RowTag(int row) const
{
    const QVariant data = mCombo->itemData(row);
    if (!data.canConvert<SerialDeviceInfo>())
        return std::nullopt;
    return data.value<SerialDeviceInfo>();
}

int ComboBoxPopupMenu::SelectedRowIndex() const
{
    return mCombo->currentIndex();
}

void ComboBoxPopupMenu::SetSelectedRowIndex(int row)
{
    const QSignalBlocker quiet(mCombo);
    // Out-of-range rows select nothing: row 5 in a three-row box gives -1.
    mCombo->setCurrentIndex(row >= 0 && row < mCombo->count() ? row : -1);
}
