#include "window/GraphicsContext.h"

#include <QFontMetricsF>
#include <QPainter>

PainterGraphics::PainterGraphics(QPainter &painter, double width, double height)
    : p_(painter), width_(width), height_(height)
{
}

double PainterGraphics::TextWidth(const QString &text) const
{
    return QFontMetricsF(p_.font()).horizontalAdvance(text);
}

void PainterGraphics::DrawText(const QString &text, double x, double y)
{
    p_.drawText(QPointF(x, y), text);
}

void PainterGraphics::SetDrawColor(quint32 rgb)
{
    p_.setPen(QColor::fromRgb(QRgb(rgb)));
}

void PainterGraphics::FillOval(double left, double top, double width, double height)
{
    const QPen pen = p_.pen();
    p_.setPen(Qt::NoPen);
    p_.setBrush(pen.color());
    p_.drawEllipse(QRectF(left, top, width, height));
    p_.setBrush(Qt::NoBrush);
    p_.setPen(pen);
}

void PainterGraphics::DrawOval(double left, double top, double width, double height)
{
    p_.setBrush(Qt::NoBrush);
    p_.drawEllipse(QRectF(left, top, width, height));
}

void PainterGraphics::FillRect(double left, double top, double width, double height)
{
    p_.fillRect(QRectF(left, top, width, height), p_.pen().color());
}
