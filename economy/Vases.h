#pragma once

#include <cstdint>

#include "engine/Component.h"

class CoinsVase;

// The genie's jar shelf.
// Not built yet: the shelf and its jars; it holds none, is never visible and its operations do
// nothing.
class Vases : public engine::Component {
public:
    bool AreVasesVisible() const { return false; }
    void Close() {}
    void Clear() {}
    void AddTutorialVase() {}
    void AddHeightVase(int32_t /*coins*/, int32_t /*gems*/) {}
    // The last open coins jar among the shelf's slots.
    CoinsVase* LastOpenCoinsVase() const { return nullptr; }
};
