#include "ui/BackKeyHold.h"

#include <utility>

#include "services/Services.h"

using MarrowgateUtils::Services;

void BackKeyHold::Take(std::function<void()> onBack) {
    Release();
    action_ = std::make_shared<std::function<void()>>(std::move(onBack));
    previous_ = Services::GetInstance().SwapBackKeyAction(Registered(action_));
}

void BackKeyHold::Release() {
    if (action_ == nullptr) return;
    action_.reset();
    // Torn down after the hub: there is no key left to give back, and asking would make a hub.
    if (!Services::FullInitReady()) {
        previous_ = nullptr;
        return;
    }
    if (previous_) {
        Services::GetInstance().SetBackKeyAction(std::exchange(previous_, nullptr));
    } else {
        Services::GetInstance().ResetBackKeyAction();
    }
}

std::function<void()> BackKeyHold::Registered(std::weak_ptr<std::function<void()>> action) {
    // Weak: a holder released or gone leaves a key press that does nothing.
    return [action] {
        std::shared_ptr<std::function<void()>> held = action.lock();
        if (held == nullptr) return;
        Services::GetInstance().SetBackKeyAction(Registered(action));
        if (*held) (*held)();
    };
}
