#pragma once

#include "device/SerialPorts.h"

#include <QList>
#include <QString>

#include <optional>

// The drop-down list a port chooser is built on: rows with a text and a tag,
// and a selected row (-1: none). The window implements it on its widget.
class PopupMenu
{
public:
    virtual ~PopupMenu() = default;
    virtual void RemoveAllRows() = 0;
    virtual void AddRow(const QString &text) = 0;
    // The index of the row added last.
    virtual int LastAddedIndex() const = 0;
    virtual int RowCount() const = 0;
    virtual QString RowText(int row) const = 0;
    virtual void SetRowTag(int row, const std::optional<SerialDeviceInfo> &tag) = 0;
    virtual std::optional<SerialDeviceInfo> RowTag(int row) const = 0;
    virtual int SelectedRowIndex() const = 0;
    // Must not report a selection change: only a user's choice connects.
    virtual void SetSelectedRowIndex(int row) = 0;
};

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

    DevicesPopupClass(PopupMenu &menu, SerialPortEnumerator &ports);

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
};
