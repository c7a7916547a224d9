#pragma once

#include "reports/PostFormSocket.h"

#include <QList>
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
};

class FakeProgressDialog final : public SendProgressDialogInterface
{
public:
    FakeProgressDialog(std::shared_ptr<FakeDialogState> state, std::function<void(FakeDialogState &, int)> onValue)
        : mState(std::move(state)), mOnValue(std::move(onValue)) {}
    void ShowDialog() override { ++mState->shown; }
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
};

// Makes fake progress windows for the posters it is handed to and keeps their
// records; it must outlive them.
class FakeProgressDialogs
{
public:
    SendProgressDialogFactory Factory()
    {
        return [this] {
            dialogs.push_back(std::make_shared<FakeDialogState>());
            return std::make_unique<FakeProgressDialog>(dialogs.back(), onValue);
        };
    }

    std::vector<std::shared_ptr<FakeDialogState>> dialogs;
    // Runs on every bar update, e.g. to press Cancel.
    std::function<void(FakeDialogState &, int)> onValue;
};
