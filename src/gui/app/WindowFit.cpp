#include "app/WindowFit.h"

#include "app/AppLogic.h"

#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QWidget>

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
    const QRect frame = window->frameGeometry();
    const QRect fitted = FitFrameInArea(frame, area, window->minimumSize().grownBy(margins));
    if (fitted == frame)
        return;
    if (fitted.size() != frame.size())
        window->resize(fitted.size().shrunkBy(margins));
    window->move(fitted.topLeft()); // a top-level's position is its frame's
}

// Fits the window again whenever its frame's margins have changed, until it has been
// fitted inside a frame.
class Refit final : public QObject
{
public:
    Refit(QWidget *window, const QRect &area) : QObject(window), mWindow(window), mArea(area)
    {
        mMargins = FrameMargins(window);
        Fit(window, area, mMargins);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != mWindow)
            return false;
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::WindowActivate:
            break;
        default:
            return false;
        }
        const QMargins margins = FrameMargins(mWindow);
        if (margins == mMargins)
            return false;
        mMargins = margins;
        Fit(mWindow, mArea, margins);
        if (!margins.isNull()) {
            mWindow->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> mWindow;
    QRect mArea;
    QMargins mMargins;
};

} // namespace

void KeepInsideArea(QWidget *window, const QRect &area)
{
    if (window && !area.isEmpty())
        new Refit(window, area);
}
