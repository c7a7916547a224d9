#pragma once

#include "device/SerialPorts.h"
#include "view/WindowInterfaces.h"

#include <QList>
#include <QString>

#include <optional>

class PrefManagerClass;

// A PopupMenu kept in memory.
class PopupMenuRows : public PopupMenu
{
public:
    void RemoveAllRows() override;
    void AddRow(const QString &text) override;
    int LastAddedIndex() const override { return mRows.isEmpty() ? -1 : int(mRows.size()) - 1; }
    int RowCount() const override { return int(mRows.size()); }
    QString RowText(int row) const override;
    void SetRowTag(int row, const std::optional<SerialDeviceInfo> &tag) override;
    std::optional<SerialDeviceInfo> RowTag(int row) const override;
    int SelectedRowIndex() const override { return mSelected; }
    void SetSelectedRowIndex(int row) override;

private:
    struct Row
    {
        QString text;
        std::optional<SerialDeviceInfo> tag;
    };
    QList<Row> mRows;
    int mSelected = -1;
};

// The serial port chooser: "Select Device Port" and then every serial device
// of the machine, rebuilt on every mouse press.
class DevicesPopupClass
{
public:
    static QString TitleRowText() { return QStringLiteral("Select Device Port"); }

    // prefs: the store holding "PortDeviceName"; null: none.
    DevicesPopupClass(PopupMenu &menu, SerialPortEnumerator &ports, PrefManagerClass *prefs);

    void LoadDevicesList();
    // When the window opens: lists the ports and selects the one named by the
    // "PortDeviceName" preference (letter case ignored), else the title row.
    void Event_Opening();
    // Rebuilds the rows; false lets the list open as usual.
    bool Event_MouseDown(int x, int y);

    PopupMenu &Menu() { return mMenu; }
    // The device of the selected row; none for the title row or no selection.
    std::optional<SerialDeviceInfo> SelectedDevice() const;

private:
    PopupMenu &mMenu;
    SerialPortEnumerator &mPorts;
    PrefManagerClass *mPrefs;
};
