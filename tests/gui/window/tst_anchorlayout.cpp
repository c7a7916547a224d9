/*
 * Checks the anchor arithmetic and the layout built on it. AnchoredRect moves or stretches a
 * rectangle by the area's change in size, according to its anchors. AnchorLayout keeps controls,
 * added in area coordinates, at their anchored distances as the area resizes, also through nested
 * containers and stacked pages. MainWindowLayout::SpreadCheckBoxes places four boxes under a
 * chart. The data-driven cases share one start rectangle, or one room and box width, so each
 * expected value traces back to those numbers.
 */
#include "window/AnchorLayout.h"
#include "window/MainWindowLayout.h"

#include <QStackedWidget>
#include <QtTest>
#include <QWidget>

#include <algorithm>

// Lets the Anchors flags travel in a QTest data column.
Q_DECLARE_METATYPE(Anchors)

class TestAnchorLayout : public QObject
{
    Q_OBJECT
private slots:
    void anchoredRect_data();
    void anchoredRect();
    void nestedContainersFollowTheArea();
    void movedControlKeepsItsNewDistances();
    void controlOnAPageStandsPastThePanel();
    void spreadCheckBoxes_data();
    void spreadCheckBoxes();
};

void TestAnchorLayout::anchoredRect_data()
{
    QTest::addColumn<Anchors>("anchors");
    QTest::addColumn<QRect>("expected");
    // A 100 x 20 control at (10, 30) in a 400 x 300 area that grows to 500 x 350.
    QTest::newRow("none stays") << Anchors() << QRect(10, 30, 100, 20);
    QTest::newRow("left top stays") << (Anchor::Left | Anchor::Top) << QRect(10, 30, 100, 20);
    // With only Right, the control follows the right edge, so x grows by the 100 of extra width,
    // from 10 to 110.
    QTest::newRow("top right moves") << (Anchor::Top | Anchor::Right) << QRect(110, 30, 100, 20);
    QTest::newRow("right bottom moves") << (Anchor::Right | Anchor::Bottom) << QRect(110, 80, 100, 20);
    QTest::newRow("left bottom moves down") << (Anchor::Left | Anchor::Bottom) << QRect(10, 80, 100, 20);
    // Both horizontal anchors keep both distances, so the width takes the whole growth: 100 + 100
    // = 200.
    QTest::newRow("left right stretches") << (Anchor::Left | Anchor::Right) << QRect(10, 30, 200, 20);
    // Top and Bottom give the height all 50 of extra height: 20 + 50 = 70.
    QTest::newRow("left top bottom grows in height")
        << (Anchor::Left | Anchor::Top | Anchor::Bottom) << QRect(10, 30, 100, 70);
    QTest::newRow("all four stretch")
        << (Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom) << QRect(10, 30, 200, 70);
}

void TestAnchorLayout::anchoredRect()
{
    QFETCH(Anchors, anchors);
    QFETCH(QRect, expected);
    const QRect start(10, 30, 100, 20);
    QCOMPARE(AnchoredRect(start, anchors, QSize(400, 300), QSize(500, 350)), expected);
    // Going back restores the start, also through a size smaller than the first.
    const QRect small = AnchoredRect(start, anchors, QSize(400, 300), QSize(50, 10));
    QCOMPARE(AnchoredRect(small, anchors, QSize(50, 10), QSize(400, 300)), start);
}

// A control inside a stretching container is placed in area coordinates and keeps its distance
// to the area's edges, not to the container's.
void TestAnchorLayout::nestedContainersFollowTheArea()
{
    QWidget area;
    area.resize(400, 300);
    AnchorLayout layout(&area, QSize(400, 300));

    auto *panel = new QWidget(&area);
    layout.Add(panel, QRect(20, 20, 300, 280), Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom);
    auto *corner = new QWidget(panel);
    // Given in area coordinates; minus the panel's origin (20, 20), this is (220, 250) inside the
    // panel, as checked below.
    layout.Add(corner, QRect(240, 270, 80, 20), Anchor::Right | Anchor::Bottom);
    auto *group = new QWidget(panel);
    layout.Add(group, QRect(50, 100, 100, 100), Anchor::Left | Anchor::Top);
    auto *inGroup = new QWidget(group);
    // Area (60, 120) minus the group's (50, 100) in area coordinates gives (10, 20) inside the
    // group.
    layout.Add(inGroup, QRect(60, 120, 30, 10), Anchor::Left | Anchor::Top);

    QCOMPARE(corner->geometry(), QRect(220, 250, 80, 20)); // relative to the panel
    QCOMPARE(inGroup->geometry(), QRect(10, 20, 30, 10));  // relative to the group
    QCOMPARE(RectInArea(inGroup, &area), QRect(60, 120, 30, 10));

    QSignalSpy resized(&layout, &AnchorLayout::Resized);
    area.resize(500, 400); // not shown: the layout is told directly
    layout.Resize(area.size());
    // One real size change emits Resized once; the same-size call below must not emit it again.
    QCOMPARE(resized.count(), 1);
    QCOMPARE(panel->geometry(), QRect(20, 20, 400, 380));
    // The area grew by 100 each way: the panel stretches to 400 x 380, and the right-bottom corner
    // moves to (340, 370). inGroup, anchored left and top to the area, stays at (60, 120) though
    // its panel grew.
    QCOMPARE(RectInArea(corner, &area), QRect(340, 370, 80, 20));
    QCOMPARE(layout.Bounds(corner), QRect(340, 370, 80, 20));
    QCOMPARE(RectInArea(inGroup, &area), QRect(60, 120, 30, 10));

    layout.Resize(QSize(500, 400)); // same size: nothing to do
    QCOMPARE(resized.count(), 1);
}

// The program moves a control (the chart beside the list); resizing later keeps the new
// distances, and a control squeezed below zero width comes back to its full width.
void TestAnchorLayout::movedControlKeepsItsNewDistances()
{
    QWidget area;
    AnchorLayout layout(&area, QSize(1024, 500));
    auto *chart = new QWidget(&area);
    const Anchors all = Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom;
    layout.Add(chart, QRect(392, 20, 483, 428), all);
    // These calls move the control after Add, so later resizes must start from 272 and 615, not
    // from the added 392 and 483.
    layout.SetLeft(chart, 272);
    layout.SetWidth(chart, 615);
    QCOMPARE(chart->geometry(), QRect(272, 20, 615, 428));

    layout.Resize(QSize(640, 500));
    // Going from 1024 to 640 is a change of -384, so the width becomes 615 - 384 = 231.
    QCOMPARE(layout.Bounds(chart), QRect(272, 20, 231, 428));
    layout.Resize(QSize(100, 500));
    // At 100 the change is -924. Bounds keeps the width at -309 while the widget shows 0, and that
    // kept value lets the return to 1024 give back 615.
    QCOMPARE(layout.Bounds(chart).width(), 615 - 924);
    QCOMPARE(chart->width(), 0);
    layout.Resize(QSize(1024, 500));
    QCOMPARE(chart->geometry(), QRect(272, 20, 615, 428));
}

// A control of a page that reaches past the panel's edge stands in the area: the panel does
// not cut it, it keeps its anchors, and it shows with its page only, on screen or not.
void TestAnchorLayout::controlOnAPageStandsPastThePanel()
{
    QWidget area;
    area.resize(300, 200);
    AnchorLayout layout(&area, QSize(300, 200));
    auto *panel = new QStackedWidget(&area);
    QWidget *pages[] = {new QWidget, new QWidget};
    for (QWidget *page : pages)
        panel->addWidget(page);
    layout.Add(panel, QRect(20, 20, 200, 160), Anchor::Left | Anchor::Top | Anchor::Right | Anchor::Bottom);
    auto *onPage = new QWidget(pages[1]);
    // The rectangle is in area coordinates. The checks expect the control reparented to the area,
    // placed at exactly this rectangle past the panel's right edge at 220, and shown with page 1
    // only.
    layout.AddOnPage(onPage, pages[1], QRect(150, 30, 100, 40), Anchor::Left | Anchor::Top | Anchor::Right);

    QCOMPARE(onPage->parentWidget(), &area);
    QCOMPARE(onPage->geometry(), QRect(150, 30, 100, 40));
    QVERIFY(!onPage->isVisibleTo(&area));
    panel->setCurrentIndex(1);
    QVERIFY(onPage->isVisibleTo(&area));
    panel->setCurrentIndex(0);
    QVERIFY(!onPage->isVisibleTo(&area));

    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    QVERIFY(!onPage->isVisible());
    panel->setCurrentIndex(1);
    QVERIFY(onPage->isVisible());
    // Its whole rectangle is visible, so the panel's edge does not clip it.
    QCOMPARE(onPage->visibleRegion().boundingRect(), onPage->rect());
    // The point (160, 40) lies inside both the panel and onPage; finding onPage there shows it
    // stacks over the panel.
    QCOMPARE(area.childAt(160, 40), onPage); // above the panel where they overlap

    area.resize(340, 200);
    // No Resize call here: the new size must reach the layout from the shown area's own resize, so
    // the check retries. Left and Right take the 40 of extra width, so 100 becomes 140.
    QTRY_COMPARE(onPage->geometry(), QRect(150, 30, 140, 40));
    QCOMPARE(layout.Bounds(onPage), QRect(150, 30, 140, 40));
}

void TestAnchorLayout::spreadCheckBoxes_data()
{
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("needed");
    QTest::addColumn<QList<int>>("lefts");
    QTest::addColumn<QList<int>>("widths");
    // Boxes 120 wide in the layout; a window 640 wide: room from 175 to 634, 6 apart at least.
    const QList<int> texts{113, 107, 110, 104};
    const QList<int> layout{120, 120, 120, 120};
    // The spare 615 - 4 x 120 = 135 is shared over five gaps, both ends included: 27 each. That
    // gives 272 + 27 = 299, then a step of 147.
    QTest::newRow("design chart") << 272 << 615 << texts << QList<int>{299, 446, 593, 740} << layout;
    // 137 / 5 = 27.4 truncates to 27, giving the same row.
    QTest::newRow("fraction truncated") << 272 << 617 << texts << QList<int>{299, 446, 593, 740} << layout;
    QTest::newRow("exactly four boxes") << 0 << 480 << texts << QList<int>{0, 120, 240, 360} << layout;
    // -4 / 5 = -0.8 truncates to 0, so the 120-wide boxes still fit edge to edge.
    QTest::newRow("less than a pixel short truncates to no gap")
        << 272 << 476 << texts << QList<int>{272, 392, 512, 632} << layout;
    // -5 / 5 = -1, so the boxes drop to their own widths, 434 in all. The gap is 41 / 5 = 8,
    // giving 280, 401, 516 and 634.
    QTest::newRow("narrower than four boxes: own widths spread")
        << 272 << 475 << texts << QList<int>{280, 401, 516, 634} << texts;
    QTest::newRow("own widths the least apart") << 272 << 464 << texts << QList<int>{278, 397, 510, 626} << texts;
    // 29 / 5 = 5 is below minGap 6, so the boxes sit 6 apart. The row, 434 + 18 = 452 wide, ends 6
    // before the chart's right at 735: 735 - 6 - 452 = 277.
    QTest::newRow("own widths start left of the chart")
        << 272 << 463 << texts << QList<int>{277, 396, 509, 625} << texts;
    // The same rule, with the chart's right at 672, gives 672 - 6 - 452 = 214.
    QTest::newRow("own widths as far left as they may")
        << 272 << 400 << texts << QList<int>{214, 333, 446, 562} << texts;
    // 503 - 6 - 452 = 45 lies left of roomLeft 175, so the row starts at 175 and runs to 627. That
    // is past the chart's right but inside roomRight 634.
    QTest::newRow("own widths reach right past the chart")
        << 272 << 231 << texts << QList<int>{175, 294, 407, 523} << texts;
    // The 517 + 18 = 535 needed exceeds the room of 634 - 175 = 459, so each box gets (459 - 18) /
    // 4, truncated to 110.
    QTest::newRow("too wide anywhere: cut to one width")
        << 272 << 231 << QList<int>{135, 127, 131, 124} << QList<int>{175, 291, 407, 523}
        << QList<int>{110, 110, 110, 110};
    // Boxes under the cap keep their width. Solving 2w + 60 + 60 + 18 <= 459 gives w = 160.
    QTest::newRow("too wide anywhere: the narrow stay whole")
        << 272 << 231 << QList<int>{200, 60, 200, 60} << QList<int>{175, 341, 407, 573}
        << QList<int>{160, 60, 160, 60};
}

void TestAnchorLayout::spreadCheckBoxes()
{
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(QList<int>, needed);
    QFETCH(QList<int>, lefts);
    QFETCH(QList<int>, widths);
    MainWindowLayout::SeriesBoxRow row;
    row.chartLeft = left;
    row.chartWidth = width;
    row.boxWidth = 120;
    // std::copy writes over needed's existing elements, so needed must already hold four.
    std::copy(needed.begin(), needed.end(), row.needed.begin());
    row.roomLeft = 175;
    row.roomRight = 634;
    row.minGap = 6;
    QList<int> seenLefts, seenWidths;
    // Each returned span gives one box's left and width, in row order.
    for (const auto &span : MainWindowLayout::SpreadCheckBoxes(row)) {
        seenLefts.append(span.left);
        seenWidths.append(span.width);
    }
    QCOMPARE(seenLefts, lefts);
    QCOMPARE(seenWidths, widths);
}

QTEST_MAIN(TestAnchorLayout)
#include "tst_anchorlayout.moc"
