/*
 * Draws the lamp through a GraphicsContext, so paintEvent only wraps the widget's painter and
 * passes on the dirty region's rectangles.
 */
#include "window/JewelClass.h"

#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "window/GraphicsContext.h"

JewelClass::JewelClass(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(false);
}

void JewelClass::SetStatus(bool value)
{
    // The link timer sets this five times a second; only a change is worth a repaint.
    if (value == mStatus)
        return;
    mStatus = value;
    update();
}

void JewelClass::Event_Paint(GraphicsContext &g, const QList<QRect> &)
{
    const double w = g.Width();
    const double h = g.Height();
    const double tw = g.TextWidth(mCaption);
    // Centres the caption with its baseline 5 above the bottom: for w 60 and tw 31.4, x is 30 -
    // 15.5 = 14.5.
    g.DrawText(mCaption, std::trunc(w / 2) - std::trunc(tw) / 2, h - 5);
    g.SetDrawColor(mStatus ? 0x00FF00 : 0xFF0000);
    // An 8-wide dot spanning y 2 to 10 inside a 10-wide ring spanning 1 to 11, both centred.
    g.FillOval((w - 8) / 2, 2, 8, 8);
    g.SetDrawColor(0x808080);
    g.DrawOval((w - 10) / 2, 1, 10, 10);
}

void JewelClass::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    PainterGraphics g(p, width(), height());
    const QRegion region = event->region();
    Event_Paint(g, QList<QRect>(region.begin(), region.end()));
}
