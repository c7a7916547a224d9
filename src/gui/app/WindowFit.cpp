#include "app/WindowFit.h"

#include "app/AppLogic.h"

#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include <cmath>

namespace {

QMargins FrameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inner = window->geometry();
    return QMargins(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                    frame.bottom() - inner.bottom());
}

void Fit(QWidget *window, const QRect &area, const QMargins &margins)
{
    const QRect inner = window->geometry();
    const QRect frame = inner.marginsAdded(margins);
    const QRect fitted = FitFrameInArea(frame, area, window->minimumSize().grownBy(margins));
    if (fitted == frame)
        return;
    if (fitted.size() != frame.size())
        window->resize(fitted.size().shrunkBy(margins));
    window->move(fitted.topLeft() + (window->pos() - frame.topLeft())); // pos() is where Qt has the frame
}

// Fits the window again once its frame is known: a window manager frames a window when it
// maps it, so the frame shows in the margins by the time the window is first exposed.
class Refit final : public QObject
{
public:
    Refit(QWidget *window, const QRect &area) : QObject(window), mWindow(window), mArea(area)
    {
        const QMargins margins = FrameMargins(window);
        Fit(window, area, margins);
        if (!margins.isNull()) { // the platform knew the frame already
            deleteLater();
            return;
        }
        window->installEventFilter(this);
        if (QWindow *handle = window->windowHandle())
            handle->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowActivate:
            break;
        default:
            return false;
        }
        if (!mWindow || mDone)
            return false;
        QMargins margins = FrameMargins(mWindow);
        if (margins.isNull())
            return false;
        mDone = true;
        mWindow->removeEventFilter(this);
        if (watched != mWindow)
            watched->removeEventFilter(this);
        deleteLater();
        // At a fractional scale the margins come rounded to whole pixels, perhaps down.
        const qreal ratio = mWindow->devicePixelRatioF();
        if (ratio != std::floor(ratio))
            margins += QMargins(1, 1, 1, 1);
        Fit(mWindow, mArea, margins);
        return false;
    }

private:
    QPointer<QWidget> mWindow;
    QRect mArea;
    bool mDone = false;
};

} // namespace

void KeepInsideArea(QWidget *window, const QRect &area)
{
    if (window && !area.isEmpty())
        new Refit(window, area);
}
