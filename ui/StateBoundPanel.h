#pragma once

#include <string>

#include "engine/Component.h"

// A caption that belongs to one moment of the game: it stays up while the game remains in the
// state it first showed in and hides for good once the game has moved on.
class StateBoundPanel final : public engine::Component {
protected:
    void Update() override;

private:
    std::string state_;
};
