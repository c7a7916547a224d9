/*
 * Carries out each GraphicsContext call on the wrapped QPainter; the pen's colour is the one
 * drawing colour, used by text, fills and outlines alike.
 */
#include "window/GraphicsContext.h"

#include <QFontMetricsF>
#include <QPainter>

PainterGraphics::PainterGraphics(QPainter &painter, double width, double height)
    : mPainter(painter), mWidth(width), mHeight(height)
{
}

double PainterGraphics::TextWidth(const QString &text) const
{
    return QFontMetricsF(mPainter.font()).horizontalAdvance(text);
}

void PainterGraphics::DrawText(const QString &text, double x, double y)
{
    mPainter.drawText(QPointF(x, y), text);
}

void PainterGraphics::SetDrawColor(quint32 rgb)
{
    mPainter.setPen(QColor::fromRgb(QRgb(rgb)));
}

void PainterGraphics::FillOval(double left, double top, double width, double height)
{
    // The fill borrows the pen colour as its brush and turns the pen off so no outline is drawn.
    // It then restores both, so later text and outlines keep the colour.
    const QPen pen = mPainter.pen();
    mPainter.setPen(Qt::NoPen);
    mPainter.setBrush(pen.color());
    mPainter.drawEllipse(QRectF(left, top, width, height));
    mPainter.setBrush(Qt::NoBrush);
    mPainter.setPen(pen);
}

void PainterGraphics::DrawOval(double left, double top, double width, double height)
{
    // Clearing the brush keeps the oval an outline, whatever brush the painter holds.
    mPainter.setBrush(Qt::NoBrush);
    mPainter.drawEllipse(QRectF(left, top, width, height));
}

void PainterGraphics::FillRect(double left, double top, double width, double height)
{
    mPainter.fillRect(QRectF(left, top, width, height), mPainter.pen().color());
}
