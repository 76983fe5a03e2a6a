#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/Singleton.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class Material;
}

// The scenery's colour theme. Each layer holds at most one request (0 zone, 1 vase, 2 genie,
// 3 unlock and build power-up, 4 dance); the highest non-empty layer is shown, fading the sky,
// the two background cloud layers and the tower over colorLerpDuration seconds.
class GameColor : public Singleton<GameColor> {
public:
    static constexpr int32_t ZONE_LAYER = 0;
    static constexpr int32_t VASE_LAYER = 1;
    static constexpr int32_t GENIE_LAYER = 2;
    static constexpr int32_t UNLOCK_LAYER = 3;
    static constexpr int32_t DANCE_LAYER = 4;
    static constexpr int32_t LAYERS = 5;

    // The tower's tint: a multiply in percent and an addition in 0 to 255 units, per channel.
    struct TowerColor {
        engine::Vector4 _multiply{100, 100, 100, 100};
        engine::Vector4 _addition{0, 0, 0, 0};
        engine::Vector4 multiply() const;
        engine::Vector4 addition() const;
    };

    // A colour set the theme can show.
    class GameColors {
    public:
        virtual ~GameColors() = default;
        // The set becomes the one shown.
        virtual void OnEnter(GameColor& gc) = 0;
        // Every frame while it is shown.
        virtual void OnUpdate(GameColor& gc) = 0;
    };

    class SimpleGameColors : public GameColors {
    public:
        engine::Color backgroundColor = engine::Color::white();
        engine::Color cloudsColor = engine::Color::white();
        engine::Color clouds2Color = engine::Color::white();
        TowerColor towerColor;

        void OnEnter(GameColor& gc) override;
        void OnUpdate(GameColor& /*gc*/) override {}
    };

    // Steps through its sets every `interval` seconds with short fades.
    class CyclicGameColors : public SimpleGameColors {
    public:
        std::vector<std::shared_ptr<SimpleGameColors>> colors;
        int32_t index = 0;
        float timer = 0;
        float interval = 0.3f;
        float colorLerpDuration = 0.15f;

        void OnEnter(GameColor& gc) override;
        void OnUpdate(GameColor& gc) override;
    };

    float colorLerpDuration = 1;
    float workingColorLerpDuration = 1;
    std::shared_ptr<SimpleGameColors> unlockColor = std::make_shared<SimpleGameColors>();
    std::shared_ptr<SimpleGameColors> genieColor = std::make_shared<SimpleGameColors>();
    std::shared_ptr<SimpleGameColors> vaseColor = std::make_shared<SimpleGameColors>();
    std::shared_ptr<CyclicGameColors> powerUpBuildColors = std::make_shared<CyclicGameColors>();
    std::shared_ptr<CyclicGameColors> dancingColors = std::make_shared<CyclicGameColors>();
    std::shared_ptr<SimpleGameColors> normalZoneColor = std::make_shared<SimpleGameColors>();
    // One set per wave: 0 yellow, 1 red, 2 purple.
    std::vector<std::shared_ptr<SimpleGameColors>> waveZoneColor;
    int32_t waveIndex = 0;

    // The zone colour (normal or the current wave's) on layer 0.
    void UpdateZoneColor();
    void UpdateZoneColor(int32_t newWaveIndex);
    void AddColorRequest(std::shared_ptr<GameColors> gameColors, int32_t layer);
    // Only withdraws that very set: one another request replaced stays.
    void RemoveColorRequest(const std::shared_ptr<GameColors>& gameColors, int32_t layer);

    void EnterVase() { AddColorRequest(vaseColor, VASE_LAYER); }
    void ExitVase() { RemoveColorRequest(vaseColor, VASE_LAYER); }
    void EnterGenie() { AddColorRequest(genieColor, GENIE_LAYER); }
    void ExitGenie() { RemoveColorRequest(genieColor, GENIE_LAYER); }
    void EnterUnlock() { AddColorRequest(unlockColor, UNLOCK_LAYER); }
    void ExitUnlock() { RemoveColorRequest(unlockColor, UNLOCK_LAYER); }
    void DoBuildPowerUpCycle() { AddColorRequest(powerUpBuildColors, UNLOCK_LAYER); }
    void StopBuildPowerUpCycle() { RemoveColorRequest(powerUpBuildColors, UNLOCK_LAYER); }
    void EnterDance() { AddColorRequest(dancingColors, DANCE_LAYER); }
    void ExitDance() { RemoveColorRequest(dancingColors, DANCE_LAYER); }

    void SetBaseColor(std::shared_ptr<GameColors> gameColors) {
        AddColorRequest(std::move(gameColors), ZONE_LAYER);
    }
    void SetGameColors(std::shared_ptr<GameColors> gameColors);
    // Fades the sky, both cloud layers and the tower; a new call stops the fades under way.
    void SetIndividualColors(const TowerColor& towerColor, engine::Color backgroundColor,
                             engine::Color cloudsColor, engine::Color clouds2Color);
    void SetGroundColor(engine::Color color);

    const std::shared_ptr<GameColors>& currentGameColors() const { return currentGameColors_; }
    const std::shared_ptr<GameColors>& colorsRequest(int32_t layer) const {
        return colorsRequests_.at(static_cast<size_t>(layer));
    }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    void UpdateGameColors();
    std::shared_ptr<engine::Material> TowerMaterial();

    std::shared_ptr<GameColors> currentGameColors_;
    std::array<std::shared_ptr<GameColors>, LAYERS> colorsRequests_;
    engine::RoutineHandle backgroundFade_;
    engine::RoutineHandle cloudsFade_;
    engine::RoutineHandle towerFade_;
};
