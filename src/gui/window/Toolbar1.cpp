/*
 * Loads the toolbar pictures from a list of folders and builds the main window's toolbar from
 * them. ToolbarPictures keeps one cached pixmap per picture. Load fills the cache from the first
 * folder where the file loads and otherwise leaves it null, so a later call searches again.
 * Toolbar1 adds a flexible space, the WiFi, Console and Graph buttons, and another space,
 * appending each action to mItems in that order; the index accessors rely on this order. Every
 * triggered action is passed on as Pressed.
 */
#include "window/Toolbar1.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QLoggingCategory>
#include <QToolButton>

namespace {

// Which file each picture came from, for a broken installation:
// QT_LOGGING_RULES="vandrel.pictures.debug=true".
Q_LOGGING_CATEGORY(lcPictures, "vandrel.pictures", QtWarningMsg)

} // namespace

ToolbarPictures::ToolbarPictures(QStringList folders) : mFolders(std::move(folders)) {}

QStringList ToolbarPictures::ProgramFolders(const QString &programFolder)
{
    const QDir program(programFolder);
    // VANDREL_DATA_FROM_PROGRAM is taken relative to the program folder, and cleanPath folds any
    // ".." it contains.
    return {program.path(), QDir::cleanPath(program.filePath(QStringLiteral(VANDREL_DATA_FROM_PROGRAM)))};
}

QPixmap ToolbarPictures::Load(QPixmap &cached, const char *file)
{
    if (cached.isNull()) {
        for (const QString &folder : std::as_const(mFolders)) {
            const QString path = QDir(folder).filePath(QLatin1String(file));
            // A failed load returns false, and the next folder is tried. The first success fills
            // the cache, so later calls skip the search.
            if (cached.load(path)) {
                qCDebug(lcPictures) << "loaded" << path;
                return cached;
            }
        }
        qCDebug(lcPictures) << "missing" << file << "in" << mFolders;
    }
    return cached;
}

QPixmap ToolbarPictures::Console()
{
    return Load(mConsole, "console.png");
}

QPixmap ToolbarPictures::Graph()
{
    return Load(mGraph, "graph.png");
}

QPixmap ToolbarPictures::WiFi()
{
    return Load(mWiFi, "wifi.png");
}

Toolbar1::Toolbar1(ToolbarPictures &pictures, QWidget *parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("Toolbar1"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(32, 32)); // the pictures are drawn at this size; no scaling

    // Expanding spacers on both sides share the spare width, which keeps the three buttons
    // centred.
    AddSpace(QStringLiteral("ToolItem3"));
    AddButton(QStringLiteral("ToolItemWiFi"), QStringLiteral("WiFi"), pictures.WiFi());
    AddButton(QStringLiteral("ToolItemConsole"), QStringLiteral("Console"), pictures.Console());
    AddButton(QStringLiteral("ToolItemGraph"), QStringLiteral("Graph"), pictures.Graph());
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
    // When a picture is missing, the button shows its caption only.
    if (!picture.isNull())
        item->setIcon(QIcon(picture));
    addAction(item);
    // Qt would show the caption as a tooltip; these buttons have none.
    if (QWidget *button = widgetForAction(item)) {
        button->setObjectName(name);
        // Filtering each button's own widget lets eventFilter catch that button's ToolTip event.
        button->installEventFilter(this);
    }
    mItems.append(item);
    return item;
}

bool Toolbar1::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the event, so no tooltip appears. Every other event goes on to
    // QToolBar.
    if (event->type() == QEvent::ToolTip)
        return true;
    return QToolBar::eventFilter(watched, event);
}
