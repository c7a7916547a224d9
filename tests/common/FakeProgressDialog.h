#pragma once

#include "reports/PostFormSocket.h"

#include <QList>
#include <QRect>
#include <functional>
#include <memory>
#include <vector>

// What happened to one progress window.
struct FakeDialogState
{
    int shown = 0;
    int closed = 0;
    QList<int> values;
    bool abort = false; // "Cancel pressed"
    QRect over;         // the frame it was to open over
};

class FakeProgressDialog final : public SendProgressDialogInterface
{
public:
    FakeProgressDialog(std::shared_ptr<FakeDialogState> state, std::function<void(FakeDialogState &, int)> onValue,
                       std::function<void(FakeDialogState &)> onShow = {})
        : mState(std::move(state)), mOnValue(std::move(onValue)), mOnShow(std::move(onShow)) {}
    void ShowDialog() override
    {
        ++mState->shown;
        if (mOnShow)
            mOnShow(*mState);
    }
    void CloseDialog() override { ++mState->closed; }
    void SetProgressValue(int percent) override
    {
        mState->values.append(percent);
        if (mOnValue)
            mOnValue(*mState, percent);
    }
    bool AbortSend() const override { return mState->abort; }

private:
    std::shared_ptr<FakeDialogState> mState;
    std::function<void(FakeDialogState &, int)> mOnValue;
    std::function<void(FakeDialogState &)> mOnShow;
};

// Makes fake progress windows for the posters it is handed to and keeps their
// records; it must outlive them.
class FakeProgressDialogs
{
public:
    SendProgressDialogFactory Factory()
    {
        return [this](const QRect &over) {
            dialogs.push_back(std::make_shared<FakeDialogState>());
            dialogs.back()->over = over;
            return std::make_unique<FakeProgressDialog>(dialogs.back(), onValue, onShow);
        };
    }

    std::vector<std::shared_ptr<FakeDialogState>> dialogs;
    // Runs on every bar update, e.g. to press Cancel.
    std::function<void(FakeDialogState &, int)> onValue;
    // Runs each time a window is shown.
    std::function<void(FakeDialogState &)> onShow;
};
