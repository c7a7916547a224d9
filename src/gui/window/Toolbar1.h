#pragma once

#include <QList>
#include <QPixmap>
#include <QToolBar>

class QAction;

// The toolbar pictures, each loaded from the first of the folders that holds it, once, and
// shared by every toolbar given them. A picture that cannot be loaded comes back null and is
// tried again next time.
class ToolbarPictures
{
public:
    explicit ToolbarPictures(QStringList folders);
    // Beside the program (a build tree), then the data folder of an installation.
    static QStringList ProgramFolders(const QString &programFolder);

    QPixmap Console();
    QPixmap Graph();
    QPixmap WiFi();

private:
    QPixmap Load(QPixmap &cached, const char *file);

    QStringList mFolders;
    QPixmap mConsole, mGraph, mWiFi;
};

// The main window's toolbar: WiFi, Console and Graph buttons centred between two
// flexible spaces. Pressed passes the item; the window tells items apart by name.
class Toolbar1 : public QToolBar
{
    Q_OBJECT

public:
    explicit Toolbar1(ToolbarPictures &pictures, QWidget *parent = nullptr);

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
