#pragma once

#include <cstdint>

// Something laid at a height inside a level: a vase-drop point, or (as a LevelArea) a stretch
// of floors.
class LevelItem {
public:
    enum class Type : int32_t {
        None = 0,
        VaseDrop = 1,
        WaveYellow = 2,
        WaveRed = 3,
        WavePurple = 4,
        // Count of the kinds above; no item has it.
        Length = 5,
    };

    static bool IsWave(Type type) {
        return type == Type::WaveYellow || type == Type::WaveRed || type == Type::WavePurple;
    }

    LevelItem() = default;
    LevelItem(Type id, int32_t height) : Id(id), Height(height) {}
    virtual ~LevelItem() = default;

    // Reached once the tower is at least this tall.
    virtual bool IsActive(int32_t height) const { return height >= Height; }

    Type Id = Type::None;
    int32_t Height = 0;
};

// A stretch of floors, both ends included.
class LevelArea : public LevelItem {
public:
    LevelArea() = default;
    LevelArea(Type id, int32_t height, int32_t length) : LevelItem(id, height), Length(length) {}

    int32_t EndHeight() const { return Height + Length; }
    bool IsActive(int32_t height) const override {
        return Height <= height && height <= Height + Length;
    }

    int32_t Length = 0;
};
