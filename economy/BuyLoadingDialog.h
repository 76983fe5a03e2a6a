#pragma once

#include "engine/Component.h"

// The purchase-in-progress overlay. Its animator's "Visible" bool says whether it is up; the
// overlay's canvas group follows that bool, blocking touches while it is up.
class BuyLoadingDialog final : public engine::Component {
public:
    static const int visibleHash;

    void Enter();
    void Exit();
    bool Visible() const;

protected:
    void Awake() override;

private:
    void Apply(bool visible);
};
