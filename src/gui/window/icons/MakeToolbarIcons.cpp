// Draws the toolbar pictures (console.png, graph.png, wifi.png) into the given folder.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

// Each picture is drawn at this size, matching the toolbar's 32 by 32 icon size so that no scaling
// takes place.
constexpr int kSize = 32;

QImage blank()
{
    // The image starts fully transparent, so only the painted strokes show on the toolbar.
    QImage img(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    return img;
}

QImage console()
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.5));
    p.setBrush(QColor(0x20, 0x24, 0x2a));
    // A dark rounded screen, with a green prompt chevron and a cursor line drawn over it.
    p.drawRoundedRect(QRectF(2.5, 5.5, 27, 21), 3, 3);
    p.setPen(QPen(QColor(0x3c, 0xd0, 0x4c), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(8, 11), QPointF(13, 16), QPointF(8, 21)}));
    p.drawLine(QPointF(16, 21), QPointF(23, 21));
    return img;
}

QImage graph()
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x40, 0x40, 0x40), 2, Qt::SolidLine, Qt::SquareCap));
    p.drawLine(QPointF(4, 3), QPointF(4, 28));
    p.drawLine(QPointF(4, 28), QPointF(29, 28));
    // Two series, one green and one blue, rise from near the axes' corner at (4, 28).
    p.setPen(QPen(QColor(0x00, 0xb0, 0x00), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(6, 24), QPointF(12, 16), QPointF(18, 19), QPointF(27, 6)}));
    p.setPen(QPen(QColor(0x00, 0x00, 0xff), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(6, 26), QPointF(13, 22), QPointF(20, 15), QPointF(27, 13)}));
    return img;
}

QImage wifi()
{
    QImage img = blank();
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor blue(0x1a, 0x6f, 0xd8);
    p.setPen(QPen(blue, 3, Qt::SolidLine, Qt::RoundCap));
    const QPointF c(16, 26);
    // Three concentric arcs around the dot at c, with radii 7, 13 and 19.
    for (double r : {7.0, 13.0, 19.0}) {
        QPainterPath arc;
        // arcMoveTo places the path at the arc's start at 45 degrees. arcTo then draws only the
        // 90-degree sweep to 135 degrees, an upward fan, with no line from the centre.
        arc.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 45);
        arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), 45, 90);
        p.drawPath(arc);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(blue);
    p.drawEllipse(c, 2.8, 2.8);
    return img;
}

} // namespace

int main(int argc, char *argv[])
{
    // The exit code is 2 for wrong usage, 1 when the folder or a file cannot be made, and 0 when
    // all three pictures are written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    // mkpath creates the folder and any missing parents, and it also succeeds when the folder
    // already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    // All three images are painted before any is saved. The first failed save ends the run and
    // leaves the files written before it in place.
    const struct { const char *file; QImage image; } pictures[] = {
        {"console.png", console()}, {"graph.png", graph()}, {"wifi.png", wifi()}};
    for (const auto &pic : pictures) {
        const QString path = dir.filePath(QLatin1String(pic.file));
        if (!pic.image.save(path, "PNG")) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
