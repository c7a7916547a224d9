#include "window/Toolbar1.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QLoggingCategory>
#include <QToolButton>

namespace {

QString &pictureFolder()
{
    static QString folder;
    return folder;
}

enum Picture { Console, Graph, WiFi, PictureCount };

QPixmap &cached(Picture which)
{
    static QPixmap pictures[PictureCount];
    return pictures[which];
}

// Which file each picture came from, for a broken installation:
// QT_LOGGING_RULES="vandrel.pictures.debug=true".
Q_LOGGING_CATEGORY(lcPictures, "vandrel.pictures", QtWarningMsg)

// Beside the program (a build tree), then the data folder of an installation.
QStringList folders()
{
    if (!pictureFolder().isEmpty())
        return {pictureFolder()};
    const QDir program(QCoreApplication::applicationDirPath());
    return {program.path(), QDir::cleanPath(program.filePath(QStringLiteral(VANDREL_DATA_FROM_PROGRAM)))};
}

QPixmap picture(Picture which, const char *file)
{
    QPixmap &pix = cached(which);
    if (pix.isNull()) {
        const QStringList tried = folders();
        for (const QString &folder : tried) {
            const QString path = QDir(folder).filePath(QLatin1String(file));
            if (pix.load(path)) {
                qCDebug(lcPictures) << "loaded" << path;
                return pix;
            }
        }
        qCDebug(lcPictures) << "missing" << file << "in" << tried;
    }
    return pix;
}

} // namespace

QPixmap ConsoleIcon()
{
    return picture(Console, "console.png");
}

QPixmap GraphIcon()
{
    return picture(Graph, "graph.png");
}

QPixmap WiFiIcon()
{
    return picture(WiFi, "wifi.png");
}

void SetToolbarPictureFolder(const QString &folder)
{
    pictureFolder() = folder;
}

void ForgetToolbarPictures()
{
    for (int i = 0; i < PictureCount; ++i)
        cached(Picture(i)) = QPixmap();
}

Toolbar1::Toolbar1(QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("Toolbar1"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32)); // the pictures are drawn at this size; no scaling

    AddSpace(QStringLiteral("ToolItem3"));
    AddButton(QStringLiteral("ToolItemWiFi"), QStringLiteral("WiFi"), WiFiIcon());
    AddButton(QStringLiteral("ToolItemConsole"), QStringLiteral("Console"), ConsoleIcon());
    AddButton(QStringLiteral("ToolItemGraph"), QStringLiteral("Graph"), GraphIcon());
    AddSpace(QStringLiteral("ToolItem4"));

    connect(this, &QToolBar::actionTriggered, this, &Toolbar1::Pressed);
}

QAction *Toolbar1::AddSpace(const QString &name)
{
    auto *space = new QWidget(this);
    space->setObjectName(name);
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QAction *item = addWidget(space);
    item->setObjectName(name);
    item->setText(QStringLiteral("Untitled"));
    item->setEnabled(true);
    mItems.append(item);
    return item;
}

QAction *Toolbar1::AddButton(const QString &name, const QString &caption, const QPixmap &picture)
{
    auto *item = new QAction(caption, this);
    item->setObjectName(name);
    item->setEnabled(true);
    if (!picture.isNull())
        item->setIcon(QIcon(picture));
    addAction(item);
    // Qt would show the caption as a tooltip; these buttons have none.
    if (QWidget *button = widgetForAction(item)) {
        button->setObjectName(name);
        button->installEventFilter(this);
    }
    mItems.append(item);
    return item;
}

bool Toolbar1::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ToolTip)
        return true;
    return QToolBar::eventFilter(watched, event);
}
