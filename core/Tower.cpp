/*
 * Grows a tower whose height is a plain counter, while just its top floors exist as pooled objects
 * in a queue, lowest at the front. SetInitialHeight sets the counter below the wanted height and
 * calls AddSection quietly until it is reached, then starts a routine that prepares floors for
 * later. AddSection retires the oldest floor when the window is full, lays the new one at the
 * current count, then raises the count and tells listeners. Leaving a build state renumbers the
 * drawing orders, and leaving the tutorial genie state hides the rocks.
 */
#include "core/Tower.h"

#include "core/BuildReferences.h"
#include "core/BuildState.h"
#include "core/GameEventDispatcher.h"
#include "core/GameManager.h"
#include "core/Pool.h"
#include "core/QualitySelector.h"
#include "economy/TutorialGenieState.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "engine/Trace.h"
#include "engine/Transform.h"
#include "services/Log.h"

using MarrowgateUtils::Log;

void Tower::Awake() { GameEventDispatcher::OnStateChanged.Add(this, &Tower::OnStateChanged); }

void Tower::OnDestroy() {
    GameEventDispatcher::OnStateChanged.Remove(this, &Tower::OnStateChanged);
}

int32_t Tower::activeSections() {
    if (!isHD_.has_value()) isHD_ = QualitySelector::IsHD();
    return *isHD_ ? ACTIVE_SECTIONS_HD : ACTIVE_SECTIONS_SD;
}

const std::shared_ptr<engine::Material>& Tower::sectionMaterialClone() {
    if (sectionMaterialClone_ == nullptr) {
        sectionMaterialClone_ = sectionMaterial != nullptr ? sectionMaterial->Clone()
                                                           : std::make_shared<engine::Material>();
    }
    return sectionMaterialClone_;
}

engine::Vector3 Tower::GetPositionAtHeight(int32_t height) const {
    return {0, sectionHeight * static_cast<float>(height), 0};
}

size_t Tower::ArtIndex(int32_t floor) const {
    // The height may be written directly, so a floor number can be negative.
    const auto count = static_cast<int32_t>(sections.size());
    // The remainder keeps the sign of the floor: with 3 entries, floor -1 gives -1, and adding the
    // count makes it 2. The second remainder brings floor 4 from 1 + 3 back to 1. An empty art
    // list would divide by zero, so callers check for art first.
    return static_cast<size_t>(((floor % count) + count) % count);
}

int32_t Tower::GetLastSectionIndex() const {
    const auto count = static_cast<int32_t>(sections.size());
    if (count == 0) return -1;
    if (height_ <= 0) return count - 1;
    return static_cast<int32_t>(ArtIndex(height_ - 1));
}

void Tower::SetHeight(int32_t height) {
    height_ = height;
    TraceHeight();
}

void Tower::TraceHeight() {
    // The traced height starts at 0, so a tower still at 0 emits nothing. Quiet floors are not
    // traced one by one; SetInitialHeight traces the final height once.
    if (height_ == tracedHeight_) return;
    tracedHeight_ = height_;
    engine::Trace::Emit("TowerHeightChanged", {{"height", height_}});
}

bool Tower::CheckArt() {
    if (!sections.empty()) return true;
    if (!artErrorLogged_) Log::e("Tower {0} has no section art: no floor is laid", name());
    artErrorLogged_ = true;
    return false;
}

void Tower::PlaceTop() {
    if (towerTop != nullptr) towerTop->SetPosition(GetCurrentTopPosition());
}

void Tower::RemoveGround(bool immediate) {
    if (ground == nullptr || ground->IsDestroyRequested()) return;
    if (immediate) {
        engine::Destroy(ground.get());
    } else {
        Pool::Destroy(ground.get());
    }
}

void Tower::SetInitialHeight(int32_t height) {
    initialHeight_ = height;
    const int32_t window = activeSections();
    if (height > window) {
        // For height 50 and a window of 20 the count starts at 30, and the loop below lays floors
        // 30 to 49. The ground lies below that window, so it goes at once.
        height_ = height - window;
        RemoveGround(true);
    } else {
        height_ = 0;
    }
    // At height 0 the loop below never runs, so the top must be placed here.
    PlaceTop();
    if (CheckArt()) {
        while (height_ < height) AddSection(true);
    } else {
        // Without art the floors are only counted, so the progress is kept.
        height_ = height;
        PlaceTop();
    }
    TraceHeight();
    StartRoutine(SectionCache());
}

void Tower::AddSection(bool quiet) {
    const int32_t window = activeSections();
    if (CheckArt()) {
        // The queue may still hold floors from an earlier game, so its own size decides here, not
        // the height.
        if (static_cast<int32_t>(builtSections_.size()) >= window) {
            engine::Ref<engine::GameObject> oldest = builtSections_.front();
            builtSections_.pop_front();
            if (oldest != nullptr) Pool::Destroy(oldest.get());
        }
        // The ground goes once the tower outgrows the window. Floors left from the last game
        // can fill the window of a shorter rebuilt tower; they must not take the ground along.
        if (height_ + 1 > window) RemoveGround(false);
        // This call and the slot placement read the height as the new floor's number, so both must
        // come before the increment: at height 5 the new floor is number 5, placed 5 section
        // heights up.
        SetupSection();
        if (avatarSlots != nullptr) {
            avatarSlots->SetLocalPosition({sections[ArtIndex(height_)].xCenterOffset, 0, 0});
        }
    }
    ++height_;
    PlaceTop();
    if (quiet) return;
    TowerBuildDust();
    TraceHeight();
    // Raised last, so listeners find the floor, the top and the height already up to date.
    GameEventDispatcher::TowerHeightChanged(this);
}

void Tower::SetupSection() {
    if (sectionTemplate == nullptr) {
        Log::e("Tower {0} has no section template", name());
        return;
    }
    engine::GameObject* floor = Pool::Instantiate(*sectionTemplate);
    if (floor == nullptr) return;
    if (auto* renderer = floor->GetComponent<engine::SpriteRenderer>()) {
        renderer->SetSharedMaterial(sectionMaterialClone());
        renderer->SetSprite(sections[ArtIndex(height_)].sprite);
        renderer->SetSortingOrder(lastSectionSortingOrder_++);
    }
    engine::Transform* parent =
        builtSectionsParent != nullptr ? builtSectionsParent.get() : transform();
    // The parent comes first, because the position set next is local to it.
    floor->transform()->SetParent(parent, false);
    floor->transform()->SetLocalPosition(GetPositionAtHeight(height_));
    builtSections_.emplace_back(floor);
}

void Tower::TowerBuildDust() {
    if (!QualitySelector::IsHD()) return;
    for (const engine::Ref<engine::ParticleEffect>& effect : buildParticles)
        if (effect != nullptr) effect->Play();
    GameManager* manager = GameManager::Instance();
    BuildReferences* refs = manager != nullptr ? manager->buildReferences.get() : nullptr;
    if (refs == nullptr || refs->towerBuildFx == nullptr || refs->context == nullptr) return;
    engine::GameObject* fx = Pool::Instantiate(*refs->towerBuildFx, refs->context->position(),
                                               engine::Quaternion::identity());
    if (fx != nullptr) fx->transform()->SetParent(refs->context.get(), true);
}

engine::Routine Tower::SectionCache() {
    if (sectionTemplate == nullptr) co_return;
    double noted = engine::Time::realtimeSinceStartupAsDouble();
    const int32_t missing = activeSections() - height_;
    if (missing <= 0) co_return;
    // Copies are held until all are made: one handed back early could be lent out again for the
    // next request, leaving fewer objects than needed. A copy that dies during a wait reads as
    // null and is skipped below.
    std::vector<engine::Ref<engine::GameObject>> made;
    made.reserve(static_cast<size_t>(missing));
    const engine::Template& source = *sectionTemplate;
    for (int32_t i = 0; i < missing; ++i) {
        engine::GameObject* copy = Pool::Instantiate(source);
        made.emplace_back(copy);
        if (copy != nullptr) copy->SetActive(false);
        double now = engine::Time::realtimeSinceStartupAsDouble();
        if ((now - noted) * 1000.0 > MAX_CACHE_MS) {
            noted = now;
            co_await engine::NextFrame{};
        }
    }
    for (const engine::Ref<engine::GameObject>& copy : made) {
        if (copy == nullptr) continue;
        copy->SetActive(true);
        Pool::Destroy(copy.get());
    }
}

void Tower::OnStateChanged(GameState* previous, GameState* /*current*/) {
    if (previous == nullptr) return;
    if (dynamic_cast<BuildState*>(previous) != nullptr) {
        // Each build phase numbers the drawing orders again from the bottom of the window.
        int32_t order = 0;
        for (const engine::Ref<engine::GameObject>& floor : builtSections_) {
            if (floor == nullptr) continue;
            if (auto* renderer = floor->GetComponent<engine::SpriteRenderer>()) {
                renderer->SetSortingOrder(order);
            }
            ++order;
        }
        // Dead floors take no number above but are counted here, so the next order still lies past
        // the highest one used: with 3 entries, one of them dead, the floors get 0 and 1 and the
        // next gets 3.
        lastSectionSortingOrder_ = static_cast<int32_t>(builtSections_.size());
    } else if (dynamic_cast<TutorialGenieState*>(previous) != nullptr) {
        for (const engine::Ref<engine::GameObject>& rock : rocks) {
            if (rock != nullptr) rock->SetActive(false);
        }
    }
}
