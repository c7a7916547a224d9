#pragma once

#include <QList>
#include <QRect>
#include <QWidget>

class GraphicsContext;

// A small status lamp: a caption under a dot, green while Status is true and red while
// false, in a grey ring. Paints no background.
class JewelClass : public QWidget
{
    Q_OBJECT

public:
    explicit JewelClass(QWidget *parent = nullptr);

    QString Caption() const { return mCaption; }
    // Takes effect at the next repaint; asks for none itself.
    void SetCaption(const QString &caption) { mCaption = caption; }

    bool Status() const { return mStatus; }
    // Asks for a deferred repaint only when the value changes.
    void SetStatus(bool value);

    virtual void Event_Paint(GraphicsContext &g, const QList<QRect> &areas);
    virtual void UpdateJewel() {}

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString mCaption = QStringLiteral("junk");
    bool mStatus = false;
};
