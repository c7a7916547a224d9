#pragma once

#include <QList>
#include <QPixmap>
#include <QToolBar>

class QAction;

// The main window's toolbar: WiFi, Console and Graph buttons centred between two
// flexible spaces. Pressed passes the item; the window tells items apart by name.
class Toolbar1 : public QToolBar
{
    Q_OBJECT

public:
    explicit Toolbar1(QWidget *parent = nullptr);

    QAction *ToolItem3() const { return mItems[0]; }
    QAction *ToolItemWiFi() const { return mItems[1]; }
    QAction *ToolItemConsole() const { return mItems[2]; }
    QAction *ToolItemGraph() const { return mItems[3]; }
    QAction *ToolItem4() const { return mItems[4]; }
    // The five items, left to right.
    QList<QAction *> Items() const { return mItems; }

signals:
    void Pressed(QAction *item);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *AddSpace(const QString &name);
    QAction *AddButton(const QString &name, const QString &caption, const QPixmap &picture);

    QList<QAction *> mItems;
};

// The toolbar pictures, loaded once from the program's folder (installed: its data
// folder) and shared by every toolbar. A picture that cannot be loaded comes back null and is tried again next time.
QPixmap ConsoleIcon();
QPixmap GraphIcon();
QPixmap WiFiIcon();

// Where the pictures are looked for; empty means the program's folder, then its data folder.
void SetToolbarPictureFolder(const QString &folder);
// Drops the loaded pictures, so the next call loads them again.
void ForgetToolbarPictures();
