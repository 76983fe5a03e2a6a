#pragma once

#include <vector>

#include "engine/Component.h"

namespace engine {
class Template;
}

// The developers' boss fight: once the game has come to rest in its first state (the intro of
// a new game or the main menu), it moves on to the boss fight and fills the free slots with
// `crew`, in turn, so the boss meets a full tower. The game itself never uses it.
class TestBossFight : public engine::Component {
public:
    std::vector<const engine::Template*> crew;

protected:
    void Update() override;

private:
    void SeatCrew();

    bool started_ = false;
    bool seated_ = false;
    bool defending_ = false;
};
