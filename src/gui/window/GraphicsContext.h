#pragma once

#include <QString>

class QPainter;

// What owner-drawn controls draw through: sizes and coordinates are real numbers, text is
// placed by the left end of its baseline, and one drawing colour serves text, fills and
// outlines. Lets a control's drawing be recorded and checked without pixels.
class GraphicsContext
{
public:
    virtual ~GraphicsContext() = default;
    virtual double Width() const = 0;
    virtual double Height() const = 0;
    // Width of the text in the current font.
    virtual double TextWidth(const QString &text) const = 0;
    virtual void DrawText(const QString &text, double x, double y) = 0;
    virtual void SetDrawColor(quint32 rgb) = 0; // 0xRRGGBB
    virtual void FillOval(double left, double top, double width, double height) = 0;
    virtual void DrawOval(double left, double top, double width, double height) = 0;
    virtual void FillRect(double left, double top, double width, double height) = 0;
};

// The context over a QPainter; starts with the painter's font and pen colour.
class PainterGraphics final : public GraphicsContext
{
public:
    PainterGraphics(QPainter &painter, double width, double height);
    double Width() const override { return mWidth; }
    double Height() const override { return mHeight; }
    double TextWidth(const QString &text) const override;
    void DrawText(const QString &text, double x, double y) override;
    void SetDrawColor(quint32 rgb) override;
    void FillOval(double left, double top, double width, double height) override;
    void DrawOval(double left, double top, double width, double height) override;
    void FillRect(double left, double top, double width, double height) override;

private:
    QPainter &mPainter;
    double mWidth;
    double mHeight;
};
