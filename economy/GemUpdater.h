#pragma once

#include <cstdint>

#include "engine/Component.h"
#include "engine/Routine.h"

// Publishes the store's gem balance once the services are up and after every purchase of
// currency, so the gems counter shows it before the wallet's first read.
class GemUpdater : public engine::Component {
public:
    static constexpr const char* CURRENCY_TYPE = "gems";

    int32_t gems = 0;
    int32_t lastGems = -1;

    void UpdateGemsFromStore();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    engine::Routine WaitAndUpdate();
    bool subscribed_ = false;
};
