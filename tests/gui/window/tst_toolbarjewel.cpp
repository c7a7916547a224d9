/*
 * Tests the status jewel and the five-item toolbar. The jewel is tested three ways: through a
 * recording graphics context that checks the exact drawing calls, through rendering into an image
 * that checks pixels, and inside a shown window that checks when it repaints. The toolbar tests
 * cover its items, their order and widgets, their placement, the Pressed signal and the absence of
 * tooltips. Other tests cover how ToolbarPictures looks up, caches and retries the PNG files it is
 * given folders for. The last test checks that the built pictures sit in the program's build
 * folder.
 */
#include <QAction>
#include <QDir>
#include <QHelpEvent>
#include <QImage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <cmath>

#include "window/GraphicsContext.h"
#include "window/JewelClass.h"
#include "window/Toolbar1.h"

namespace {

// Records drawing calls; every text measures the given width.
struct RecordingGraphics : GraphicsContext
{
    // The width, height and the one text width that every TextWidth call returns, so each case
    // pins the caption's measured size to a chosen value.
    double w, h, textWidth;
    // One line per drawing call, in call order. The rows of jewelDrawing_data compare against this
    // text exactly, so the number formatting of arg() is part of what is tested.
    QStringList calls;
    RecordingGraphics(double w_, double h_, double tw) : w(w_), h(h_), textWidth(tw) {}
    double Width() const override { return w; }
    double Height() const override { return h; }
    double TextWidth(const QString &) const override { return textWidth; }
    void DrawText(const QString &t, double x, double y) override
    {
        calls << QStringLiteral("text %1 %2 %3").arg(t).arg(x).arg(y);
    }
    void SetDrawColor(quint32 rgb) override
    {
        // Formatted as six hex digits padded with zeros, so pure green is written 00ff00 and not
        // ff00.
        calls << QStringLiteral("color %1").arg(rgb, 6, 16, QLatin1Char('0'));
    }
    void FillOval(double l, double t, double wd, double ht) override
    {
        calls << QStringLiteral("fill %1 %2 %3 %4").arg(l).arg(t).arg(wd).arg(ht);
    }
    void DrawOval(double l, double t, double wd, double ht) override
    {
        calls << QStringLiteral("ring %1 %2 %3 %4").arg(l).arg(t).arg(wd).arg(ht);
    }
    void FillRect(double l, double t, double wd, double ht) override
    {
        calls << QStringLiteral("rect %1 %2 %3 %4").arg(l).arg(t).arg(wd).arg(ht);
    }
};

// A jewel that counts its paint events and still paints normally, so a test can tell whether a
// repaint was asked for.
struct CountingJewel : JewelClass
{
    int paints = 0;
    void paintEvent(QPaintEvent *e) override
    {
        ++paints;
        JewelClass::paintEvent(e);
    }
};

// A widget that counts its paints: asked to repaint after something else, its paint
// marks the end of every repaint asked for before it (one window paints its dirty
// widgets together).
struct PaintMarker : QWidget
{
    // Public so that a test can reset it between steps.
    int paints = 0;
    void paintEvent(QPaintEvent *) override { ++paints; }
    // Asks for a repaint of the marker and waits up to five seconds for it. A true result means
    // that every repaint asked for earlier in the same window has been done too. A false result
    // means the wait timed out.
    bool RepaintedAfterTheRest()
    {
        const int before = paints;
        update();
        return QTest::qWaitFor([&] { return paints > before; }, 5000);
    }
};

// Writes a 32 by 32 PNG of one colour and returns whether the save succeeded, so the picture tests
// can check pixel colours afterwards.
bool writePicture(const QString &path, QColor colour)
{
    QImage img(32, 32, QImage::Format_ARGB32);
    img.fill(colour);
    return img.save(path, "PNG");
}

} // namespace

class TstToolbarJewel : public QObject
{
    Q_OBJECT

private slots:
    // Each row gives the widget width, the measured caption width, the status and the drawing
    // calls expected, in order: caption, dot colour, dot fill, grey colour, ring. The ring is 10
    // wide with its left edge at half the width minus 5, so it is 10 at width 30 and 10.5 at width
    // 31. The dot lies one unit inside the ring on every side.
    void jewelDrawing_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("textWidth");
        QTest::addColumn<bool>("status");
        QTest::addColumn<QStringList>("calls");
        // Status false gives the red dot. The caption is drawn at x 3.5 and y 25 in a 30-high
        // context.
        QTest::newRow("30 wide, caption 23.0, red")
            << 30.0 << 23.0 << false
            << QStringList({"text DTR 3.5 25", "color ff0000", "fill 11 2 8 8", "color 808080",
                            "ring 10 1 10 10"});
        // A caption width only 0.4 smaller moves the caption from x 3.5 to x 4. With status true
        // the dot is green.
        QTest::newRow("30 wide, caption 22.6, green")
            << 30.0 << 22.6 << true
            << QStringList({"text DTR 4 25", "color 00ff00", "fill 11 2 8 8", "color 808080",
                            "ring 10 1 10 10"});
        QTest::newRow("31 wide")
            << 31.0 << 23.0 << false
            << QStringList({"text DTR 3.5 25", "color ff0000", "fill 11.5 2 8 8", "color 808080",
                            "ring 10.5 1 10 10"});
        // At width 31, a caption width of 20.9 puts the caption at x 5, while 23.0 puts it at 3.5
        // as at width 30.
        QTest::newRow("31 wide, even caption")
            << 31.0 << 20.9 << false
            << QStringList({"text DTR 5 25", "color ff0000", "fill 11.5 2 8 8", "color 808080",
                            "ring 10.5 1 10 10"});
    }

    void jewelDrawing()
    {
        QFETCH(double, width);
        QFETCH(double, textWidth);
        QFETCH(bool, status);
        QFETCH(QStringList, calls);
        JewelClass jewel;
        jewel.SetCaption(QStringLiteral("DTR"));
        jewel.SetStatus(status);
        RecordingGraphics g(width, 30, textWidth);
        // The second argument is a default-constructed value, so this case runs with no particular
        // paint region.
        jewel.Event_Paint(g, {});
        QCOMPARE(g.calls, calls);
    }

    void jewelDefaults()
    {
        JewelClass jewel;
        QCOMPARE(jewel.Caption(), QStringLiteral("junk"));
        QVERIFY(!jewel.Status());
        QCOMPARE(jewel.focusPolicy(), Qt::NoFocus);
    }

    // The dot covers pixel (15, 6) of a 30 by 30 jewel, while pixel (2, 2) keeps the white the
    // image was filled with.
    void jewelPaintsItsDotInPixels()
    {
        JewelClass jewel;
        jewel.resize(30, 30);
        jewel.SetCaption(QStringLiteral("RTS"));
        QImage img(30, 30, QImage::Format_ARGB32);
        img.fill(Qt::white);
        jewel.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(img.pixelColor(15, 6), QColor(Qt::red));
        QCOMPARE(img.pixelColor(2, 2), QColor(Qt::white)); // no background of its own
        jewel.SetStatus(true);
        // The render is repeated into the same image, so the pixel check shows the dot colour
        // switching to green after SetStatus(true).
        jewel.render(&img, QPoint(), QRegion(), QWidget::DrawChildren);
        QCOMPARE(img.pixelColor(15, 6), QColor(Qt::green));
    }

    // The marker sits in the same window, so a finished marker paint shows that any repaint the
    // jewel asked for has happened too. This is how the test proves that no paint came without
    // waiting for a fixed time.
    void statusRepaintsOnlyOnChange()
    {
        QWidget top;
        top.resize(60, 60);
        auto *jewel = new CountingJewel;
        jewel->setParent(&top);
        jewel->setGeometry(10, 10, 30, 30);
        auto *marker = new PaintMarker;
        marker->setParent(&top);
        marker->setGeometry(45, 45, 10, 10);
        top.show();
        QVERIFY(QTest::qWaitForWindowExposed(&top));
        QTRY_VERIFY(jewel->paints > 0);
        QVERIFY(marker->RepaintedAfterTheRest());
        // Cleared only after the first exposure paints have been flushed by the marker, so later
        // counts reflect status changes alone.
        jewel->paints = 0;

        // Setting the status it already has must not schedule a repaint, so the marker paints and
        // the jewel count stays 0.
        jewel->SetStatus(false); // already false
        QVERIFY(marker->RepaintedAfterTheRest());
        QCOMPARE(jewel->paints, 0);

        // The new status only schedules a paint: the count is still 0 right after the call and
        // reaches exactly 1 once events run.
        jewel->SetStatus(true);
        QCOMPARE(jewel->paints, 0); // deferred, not immediate
        QTRY_COMPARE(jewel->paints, 1);
        // A repeated true and a caption change together must add no paint, so the count stays at
        // 1.
        jewel->SetStatus(true);
        jewel->SetCaption(QStringLiteral("DTR")); // a caption change asks for nothing either
        QVERIFY(marker->RepaintedAfterTheRest());
        QCOMPARE(jewel->paints, 1);
        QVERIFY(jewel->Status());
    }

    // An empty folder list gives ToolbarPictures nothing to load, so no item gets an icon and the
    // test checks the items alone.
    void toolbarItems()
    {
        ToolbarPictures none({});
        Toolbar1 bar(none);
        const QList<QAction *> items = bar.Items();
        QCOMPARE(items.size(), 5);
        // The items list matches the toolbar's own actions in the same order, so Items is not a
        // separate collection.
        QCOMPARE(bar.actions(), items);
        const QStringList names = {"ToolItem3", "ToolItemWiFi", "ToolItemConsole", "ToolItemGraph",
                                   "ToolItem4"};
        const QStringList captions = {"Untitled", "WiFi", "Console", "Graph", "Untitled"};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(items[i]->objectName(), names[i]);
            QCOMPARE(items[i]->text(), captions[i]);
            QVERIFY(items[i]->isEnabled());
        }
        QCOMPARE(bar.ToolItem3(), items[0]);
        QCOMPARE(bar.ToolItemWiFi(), items[1]);
        QCOMPARE(bar.ToolItemConsole(), items[2]);
        QCOMPARE(bar.ToolItemGraph(), items[3]);
        QCOMPARE(bar.ToolItem4(), items[4]);
        // Only the middle items are shown as tool buttons. The outer ToolItem3 gets a widget that
        // is not a QToolButton.
        QVERIFY(qobject_cast<QToolButton *>(bar.widgetForAction(bar.ToolItemGraph())));
        QVERIFY(!qobject_cast<QToolButton *>(bar.widgetForAction(bar.ToolItem3())));
    }

    // The five widgets do not overlap and appear in item order. The outer two are each over 100
    // pixels wide at a 600-pixel toolbar and within 2 pixels of each other, which keeps the middle
    // three buttons centred.
    void toolbarButtonsStandTogetherInTheMiddle()
    {
        ToolbarPictures none({});
        Toolbar1 bar(none);
        bar.resize(600, 60);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        const QRect left = bar.widgetForAction(bar.ToolItem3())->geometry();
        const QRect wifi = bar.widgetForAction(bar.ToolItemWiFi())->geometry();
        const QRect console = bar.widgetForAction(bar.ToolItemConsole())->geometry();
        const QRect graph = bar.widgetForAction(bar.ToolItemGraph())->geometry();
        const QRect right = bar.widgetForAction(bar.ToolItem4())->geometry();
        QVERIFY(left.right() < wifi.left());
        QVERIFY(wifi.right() < console.left());
        QVERIFY(console.right() < graph.left());
        QVERIFY(graph.right() < right.left());
        QVERIFY(left.width() > 100);
        QVERIFY(std::abs(left.width() - right.width()) <= 2);
    }

    void pressedPassesTheItem()
    {
        ToolbarPictures none({});
        Toolbar1 bar(none);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // Pressed carries the QAction of the clicked item as its first argument, checked here by
        // object name and by pointer.
        QSignalSpy pressed(&bar, &Toolbar1::Pressed);
        for (QAction *item : {bar.ToolItemGraph(), bar.ToolItemWiFi(), bar.ToolItemConsole()})
            QTest::mouseClick(bar.widgetForAction(item), Qt::LeftButton);
        QCOMPARE(pressed.size(), 3);
        QCOMPARE(pressed[0][0].value<QAction *>()->objectName(), QStringLiteral("ToolItemGraph"));
        QCOMPARE(pressed[1][0].value<QAction *>(), bar.ToolItemWiFi());
        QCOMPARE(pressed[2][0].value<QAction *>(), bar.ToolItemConsole());
    }

    void buttonsShowNoTooltip()
    {
        ToolbarPictures none({});
        Toolbar1 bar(none);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        QWidget *button = bar.widgetForAction(bar.ToolItemWiFi());
        // A tooltip help event is sent straight to the button instead of waiting for the mouse to
        // hover. It must leave no tooltip shown.
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), button->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(button, &help);
        QVERIFY(!QToolTip::isVisible());
    }

    void picturesAreLoadedOnceAndShared()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(writePicture(dir.filePath("console.png"), Qt::black));
        QVERIFY(writePicture(dir.filePath("graph.png"), Qt::green));
        QVERIFY(writePicture(dir.filePath("wifi.png"), Qt::blue));
        // Only the first folder that holds a picture counts.
        QTemporaryDir other;
        QVERIFY(writePicture(other.filePath("graph.png"), Qt::red));
        // Folders are searched in list order. graph.png exists in both, and the green one from the
        // first folder is the one loaded.
        ToolbarPictures pictures({dir.path(), other.path()});

        Toolbar1 first(pictures);
        QVERIFY(!first.ToolItemConsole()->icon().isNull());
        QVERIFY(!first.ToolItemGraph()->icon().isNull());
        QVERIFY(!first.ToolItemWiFi()->icon().isNull());
        QCOMPARE(pictures.Graph().toImage().pixelColor(3, 3), QColor(Qt::green));
        // The cache key identifies the loaded pixmap. An unchanged key after the folder has been
        // deleted shows that the second toolbar reused it.
        const qint64 key = pictures.WiFi().cacheKey();

        // Later toolbars share the loaded pictures; the files are not read again.
        QVERIFY(QDir(dir.path()).removeRecursively());
        Toolbar1 second(pictures);
        QVERIFY(!second.ToolItemWiFi()->icon().isNull());
        QCOMPARE(pictures.WiFi().cacheKey(), key);
        // ToolItem3 has no picture file of its own, so it stays without an icon even when the
        // other pictures are loaded.
        QVERIFY(second.ToolItem3()->icon().isNull());
    }

    void missingPictureGivesAButtonWithout()
    {
        QTemporaryDir dir;
        QVERIFY(writePicture(dir.filePath("graph.png"), Qt::green));
        // A file named wifi.png holding text fails to load, and the WiFi item gets a null icon
        // just as a missing file would give.
        QFile bad(dir.filePath("wifi.png"));
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write("not a picture");
        bad.close();
        ToolbarPictures pictures({dir.path()});

        Toolbar1 bar(pictures);
        QVERIFY(bar.ToolItemConsole()->icon().isNull());
        QVERIFY(bar.ToolItemWiFi()->icon().isNull());
        QVERIFY(!bar.ToolItemGraph()->icon().isNull());
        QCOMPARE(bar.ToolItemConsole()->text(), QStringLiteral("Console"));
        // The failed picture is kept as a null pixmap, and the item still shows its caption.
        QVERIFY(pictures.Console().isNull());

        // A picture that was missing is tried again by the next toolbar.
        QVERIFY(writePicture(dir.filePath("console.png"), Qt::black));
        // Building this toolbar looks for console.png again, so the file written after the first
        // failure is now used.
        Toolbar1 next(pictures);
        QVERIFY(!next.ToolItemConsole()->icon().isNull());
    }

    void builtPicturesLieBesideTheProgram()
    {
        // Reads the build folder from VANDREL_BUILD_DIR. If the variable is unset, the path
        // becomes /src/app.
        const QString app = qEnvironmentVariable("VANDREL_BUILD_DIR") + "/src/app";
        for (const char *file : {"console.png", "graph.png", "wifi.png"}) {
            const QImage img(QDir(app).filePath(QLatin1String(file)));
            QVERIFY2(!img.isNull(), file);
            QCOMPARE(img.size(), QSize(32, 32));
        }
    }
};

// Creates the application object the widget tests need, then runs every private slot of the class.
QTEST_MAIN(TstToolbarJewel)
#include "tst_toolbarjewel.moc"
