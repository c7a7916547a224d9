/*
 * SystemClock makes each alarm a single-shot QTimer whose timeout calls the ring callback.
 */
#include "time/Clock.h"

#include <QTimer>

namespace {
class TimerAlarm final : public Alarm
{
public:
    explicit TimerAlarm(std::function<void()> ring)
    {
        mTimer.setSingleShot(true);
        QObject::connect(&mTimer, &QTimer::timeout, std::move(ring));
    }
    // QTimer::start on a running timer restarts it, so only the last Start rings.
    void Start(std::chrono::milliseconds after) override { mTimer.start(after); }
    void Stop() override { mTimer.stop(); }

private:
    QTimer mTimer;
};
} // namespace

std::unique_ptr<Alarm> SystemClock::NewAlarm(std::function<void()> ring)
{
    return std::make_unique<TimerAlarm>(std::move(ring));
}
