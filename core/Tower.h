#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/ParticleEffect.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/SpriteRenderer.h"

namespace engine {
class GameObject;
class Template;
class Transform;
} // namespace engine

class GameState;

// The tower the player grows, floor by floor. Only the top floors exist as objects: a window of
// at most activeSections floors lent by the pool, the oldest handed back as new ones arrive.
class Tower : public engine::Component {
public:
    static constexpr int32_t ACTIVE_SECTIONS_HD = 100;
    static constexpr int32_t ACTIVE_SECTIONS_SD = 20;
    // Work the section cache does in one frame before it waits for the next.
    static constexpr int32_t MAX_CACHE_MS = 20;

    // One entry of the section art, cycled by floor number.
    struct Section {
        engine::WorldSprite sprite;
        // Where the floor's walkable centre lies; the avatar slots follow it on the top floor.
        float xCenterOffset = 0;
    };

    float sectionHeight = 1;
    const engine::Template* sectionTemplate = nullptr;
    std::shared_ptr<engine::Material> sectionMaterial;
    engine::Ref<engine::Transform> builtSectionsParent;
    std::vector<Section> sections;
    engine::Ref<engine::GameObject> ground;
    std::vector<engine::Ref<engine::GameObject>> rocks;
    engine::Ref<engine::Transform> towerTop;
    engine::Ref<engine::Transform> avatarSlots;
    engine::Ref<engine::GameObject> topBirds;
    // Played for every floor built, on high-definition devices only.
    std::vector<engine::Ref<engine::ParticleEffect>> buildParticles;

    // Rebuilds the visible tower at `height` for a new game; raises no event.
    void SetInitialHeight(int32_t height);
    // Adds one floor; unless quiet, plays the build effect and raises TowerHeightChanged.
    void AddSection(bool quiet);

    engine::Vector3 GetCurrentTopPosition() const { return GetPositionAtHeight(height_); }
    engine::Vector3 GetPositionAtHeight(int32_t height) const;
    // Art entry of the top floor; the last entry below the first floor, -1 without art.
    int32_t GetLastSectionIndex() const;
    float GetSectionHeigt() const { return sectionHeight; }
    void ResetHeight() { SetHeight(0); }

    int32_t Height() const { return height_; }
    void SetHeight(int32_t height);
    // Floors built in this game: its score.
    int32_t PartialHeight() const { return height_ - initialHeight_; }
    int32_t InitialHeight() const { return initialHeight_; }
    // 100 floors on high-definition devices, 20 on the rest; asked once.
    int32_t activeSections();

    // The floors of the window, oldest (lowest) first.
    const std::deque<engine::Ref<engine::GameObject>>& builtSections() const {
        return builtSections_;
    }
    // The material every floor shares; the colour theme tints it.
    // Copied from sectionMaterial on first use, so the scene data may be set after creation.
    const std::shared_ptr<engine::Material>& sectionMaterialClone();
    int32_t lastSectionSortingOrder() const { return lastSectionSortingOrder_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Art entry of floor number `floor`; needs art.
    size_t ArtIndex(int32_t floor) const;
    void SetupSection();
    void TowerBuildDust();
    void PlaceTop();
    void RemoveGround(bool immediate);
    // Makes the floor objects the window will need, a frame's budget at a time.
    engine::Routine SectionCache();
    void OnStateChanged(GameState* previous, GameState* current);
    // The art is missing: said once, so a long build does not flood the log.
    bool CheckArt();
    void TraceHeight();

    int32_t lastSectionSortingOrder_ = 0;
    int32_t initialHeight_ = 0;
    std::shared_ptr<engine::Material> sectionMaterialClone_;
    std::deque<engine::Ref<engine::GameObject>> builtSections_;
    std::optional<bool> isHD_;
    int32_t height_ = 0;
    int32_t tracedHeight_ = 0;
    bool artErrorLogged_ = false;
};
