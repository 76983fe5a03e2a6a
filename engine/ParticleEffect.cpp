/*
 * Animates a burst as a function of its age instead of accumulating movement frame by frame. Play
 * fixes one velocity per speck, resets the age and enables the component; Update then advances the
 * age and has Place derive position, tint and size from it. Specks and velocities share an index,
 * and a negative age means that no burst is running.
 */
#include "engine/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"

namespace engine {

void ParticleEffect::Play() {
    if (count <= 0 || lifetime <= 0) return;
    MakeSpecks();
    const float length = direction.magnitude();
    // A zero direction falls back to straight up, which also avoids dividing by zero.
    const Vector2 axis =
        length > 0 ? Vector2{direction.x / length, direction.y / length} : Vector2::up();
    const float centre = std::atan2(axis.y, axis.x);
    const float spread = spreadDegrees * Mathf::Deg2Rad;
    for (int i = 0; i < count; ++i) {
        // Evenly across the fan; a lone speck goes straight along the axis.
        const float share =
            count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.5f;
        // With three specks, a 180 degree spread and an upward axis, the shares 0, 0.5 and 1 give
        // 0, 90 and 180 degrees.
        const float angle = centre + (share - 0.5f) * spread;
        // Three speeds in turn, so the burst is not a single ring.
        const float pace = speed * (0.6f + 0.2f * static_cast<float>(i % 3));
        velocities_[static_cast<size_t>(i)] = {std::cos(angle) * pace, std::sin(angle) * pace};
        specks_[static_cast<size_t>(i)]->SetActive(true);
    }
    age_ = 0;
    // Puts reused specks back at the start, with full tint and size, before the first update.
    Place(0);
    SetEnabled(true);
}

void ParticleEffect::Stop() {
    age_ = -1;
    for (const Ref<GameObject>& speck : specks_)
        if (speck != nullptr) speck->SetActive(false);
}

void ParticleEffect::Update() {
    // Stop leaves the component enabled, so the next update after it switches updating off here.
    if (age_ < 0) {
        SetEnabled(false);
        return;
    }
    age_ += Time::deltaTime();
    if (age_ >= lifetime) {
        Stop();
        SetEnabled(false);
        return;
    }
    Place(age_);
}

void ParticleEffect::MakeSpecks() {
    // Existing specks are reused unless count has changed, in which case the whole set is rebuilt.
    if (specks_.size() == static_cast<size_t>(count)) return;
    for (const Ref<GameObject>& speck : specks_)
        if (speck != nullptr) Destroy(speck.get());
    specks_.clear();
    velocities_.assign(static_cast<size_t>(count), Vector2::zero());
    for (int i = 0; i < count; ++i) {
        GameObject* speck = GameObject::Create(name() + "Speck");
        speck->SetLayer(gameObject()->layer());
        speck->transform()->SetParent(transform(), false);
        auto* sprite = speck->AddComponent<SpriteRenderer>();
        sprite->SetShape(shape);
        sprite->SetSize(size);
        sprite->SetSortingOrder(sortingOrder);
        speck->SetActive(false);
        specks_.emplace_back(speck);
    }
}

// Needs a positive lifetime, which Play checks before calling.
void ParticleEffect::Place(float t) {
    const float left = 1 - t / lifetime;
    Color tint = color;
    tint.a *= left;
    for (size_t i = 0; i < specks_.size(); ++i) {
        GameObject* speck = specks_[i].get();
        if (speck == nullptr) continue;
        const Vector2 v = velocities_[i];
        speck->transform()->SetLocalPosition({v.x * t, v.y * t - 0.5f * gravity * t * t, 0});
        if (auto* sprite = speck->GetComponent<SpriteRenderer>()) {
            sprite->SetColor(tint);
            // Size falls only to half while alpha falls to zero: halfway through, left is 0.5, so
            // alpha is halved and the scale is 0.75.
            const float scale = 0.5f + 0.5f * left;
            sprite->SetSize({size.x * scale, size.y * scale});
        }
    }
}

} // namespace engine
