// The port chooser on a real combo box, wired the way a window wires it.
#include "app/AppServices.h"
#include "common/FakeLinkWindow.h"
#include "common/RunningPrefs.h"
#include "device/ComboBoxPopupMenu.h"
#include "fakedevice/FakeDevice.h"
#include "prefs/PrefManager.h"
#include "prefs/PrefsBootstrap.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>

// Drives a ComboBoxPopupMenu on a real QComboBox through a LinkController built from fakes. The
// combo box's press, list and activation reach the controller as they would in a window.
class tst_ComboBoxPopupMenu : public QObject
{
    Q_OBJECT

    // The running application's services and store, as the application would hold them.
    RunningTestPrefs mPrefs;

private slots:

    // Checks, in one sequence, that opening rebuilds the list from the ports and the stored port
    // name, and that a press calls the hook and rebuilds again. Choosing a device row must
    // connect, and the header row must not.
    void pressRebuildsAndAChosenRowConnects()
    {
        FakeDevice device;
        QComboBox combo;
        combo.addItem(QStringLiteral("Choose Serial Port"));
        ComboBoxPopupMenu menu(&combo);
        FakeLinkConsole console;
        FakeDatasetReceiver datasets;
        FakePageSelector pages;
        FakeLamp dtr, rts;
        FakePortList ports;
        TestKeyState keys;
        FakeLinkDialogs dialogs;
        LinkController controller({console, datasets, pages, dtr, rts, menu, ports, keys, dialogs, mPrefs.services.prefs});
        int presses = 0;
        // The hook counts presses and passes them to the controller's popup. Its return value
        // decides whether the list opens; a true return keeps it shut, as the last step shows.
        menu.SetMouseDown([&](int x, int y) {
            ++presses;
            return controller.DevicesPopup().Event_MouseDown(x, y);
        });
        // Only SelectionChanged is wired to the controller; below, the test emits activated itself
        // to make the user's choice.
        QObject::connect(&menu, &ComboBoxPopupMenu::SelectionChanged,
                         [&] { controller.DevicesPopup_SelectionChanged(); });

        ports.devices = {{QStringLiteral("FakePort"), device.DevicePath()}};
        // The stored name differs from "FakePort" only in letter case, yet row 1 ends up selected,
        // so the match ignores case.
        PrefMgr()->Set(QStringLiteral("PortDeviceName"), PrefValue::fromString(QStringLiteral("fakeport")));
        // Opening replaces the first caption with "Select Device Port" at row 0 and adds one row
        // per port after it.
        controller.DevicesPopup().Event_Opening();
        QCOMPARE(combo.count(), 2);
        QCOMPARE(combo.itemText(0), QStringLiteral("Select Device Port"));
        QCOMPARE(combo.currentIndex(), 1);
        QCOMPARE(controller.DevicesPopup().SelectedDevice()->location, device.DevicePath());
        QVERIFY(console.status.isEmpty()); // selecting from code connects nothing

        // The port added after the first opening shows only once the press rebuilds the list. The
        // count goes from 2 to 3, and after the rebuild no row and no device is selected.
        ports.devices << SerialDeviceInfo{QStringLiteral("Other"), QStringLiteral("/dev/vandrel-other")};
        combo.show();
        QTest::mousePress(&combo, Qt::LeftButton);
        QCOMPARE(presses, 1);
        QVERIFY(combo.view()->isVisible());
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.currentIndex(), -1);
        QVERIFY(!controller.DevicesPopup().SelectedDevice());
        combo.hidePopup();

        // Setting the index and then emitting activated opens the connection. It stores the port's
        // shown name, "FakePort", in place of the lowercase name set earlier.
        combo.setCurrentIndex(1);
        emit combo.activated(1);
        QCOMPARE(console.status, QStringList{QStringLiteral("The serial connection is open.")});
        QCOMPARE(PrefMgr()->GetString(QStringLiteral("PortDeviceName")), QStringLiteral("FakePort"));
        // The fake device receiving this press's command shows the link is live.
        controller.PBPageStatus_Pressed();
        QTRY_COMPARE(device.Received(), QByteArray("<VDM6|2|1|6>"));

        // Row 0 is the header: choosing it adds no status line, so nothing new connects.
        combo.setCurrentIndex(0);
        emit combo.activated(0);
        QCOMPARE(console.status.size(), 1);

        // The call can keep the list from opening.
        menu.SetMouseDown([&](int, int) {
            ++presses;
            return true;
        });
        QTest::mousePress(&combo, Qt::LeftButton);
        QCOMPARE(presses, 2);
        QVERIFY(!combo.view()->isVisible());
    }
};

// Creates the QApplication these widget tests need and runs each private slot.
QTEST_MAIN(tst_ComboBoxPopupMenu)
#include "tst_comboboxpopupmenu.moc"
