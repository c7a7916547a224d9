/*
 * PopupMenuRows keeps row texts, optional device tags and a selected index; it reads out-of-range
 * rows as empty and ignores writes to them. DevicesPopupClass fills a PopupMenu with a title row
 * at index 0 and one tagged row per enumerated port. On opening it restores the saved port, and it
 * reads the chosen device back from the selected row's tag.
 */
#include "device/DevicesPopup.h"

#include "device/PortPreference.h"

void PopupMenuRows::RemoveAllRows()
{
    mRows.clear();
    // The selection is reset with the rows, so an old index never names a row of the new list.
    mSelected = -1;
}

void PopupMenuRows::AddRow(const QString &text)
{
    mRows.append({text, std::nullopt});
}

QString PopupMenuRows::RowText(int row) const
{
    return row >= 0 && row < mRows.size() ? mRows[row].text : QString();
}

void PopupMenuRows::SetRowTag(int row, const std::optional<SerialDeviceInfo> &tag)
{
    if (row >= 0 && row < mRows.size())
        mRows[row].tag = tag;
}

std::optional<SerialDeviceInfo> PopupMenuRows::RowTag(int row) const
{
    return row >= 0 && row < mRows.size() ? mRows[row].tag : std::nullopt;
}

void PopupMenuRows::SetSelectedRowIndex(int row)
{
    // An out-of-range row clears the selection rather than keeping the old one.
    mSelected = row >= 0 && row < mRows.size() ? row : -1;
}

DevicesPopupClass::DevicesPopupClass(PopupMenu &menu, SerialPortEnumerator &ports,
                                     PrefManagerClass *prefs)
    : mMenu(menu), mPorts(ports), mPrefs(prefs)
{
}

void DevicesPopupClass::LoadDevicesList()
{
    mMenu.RemoveAllRows();
    mMenu.AddRow(TitleRowText());
    const QList<SerialDeviceInfo> devices = mPorts.Devices();
    for (const SerialDeviceInfo &device : devices) {
        mMenu.AddRow(device.name);
        // The tag carries the whole device, so SelectedDevice needs no lookup by name.
        mMenu.SetRowTag(mMenu.LastAddedIndex(), device);
    }
}

void DevicesPopupClass::Event_Opening()
{
    LoadDevicesList();
    // The title row is selected first and stays selected when no name is saved or no row matches.
    mMenu.SetSelectedRowIndex(0);
    const QString name = SavedPortDeviceName(mPrefs);
    if (name.isEmpty())
        return;
    for (int row = 0; row < mMenu.RowCount(); ++row) {
        if (mMenu.RowText(row).compare(name, Qt::CaseInsensitive) == 0) {
            mMenu.SetSelectedRowIndex(row);
            return;
        }
    }
}

bool DevicesPopupClass::Event_MouseDown(int, int)
{
    LoadDevicesList();
    return false;
}

std::optional<SerialDeviceInfo> DevicesPopupClass::SelectedDevice() const
{
    const int row = mMenu.SelectedRowIndex();
    // The title row has no tag, so it gives none, as does -1.
    return row < 0 ? std::nullopt : mMenu.RowTag(row);
}
