/*
 * Treats a bird and its tail sections as one body with a single health. Tail builds the sections
 * from templates, records where the head has been and places each section at its own distance back
 * along that path. A hit on a section goes up to RedBirdLife, which takes it off the shared health
 * and, once that is used up, starts DestroySequence at that section; a kill of the bird itself
 * starts the same sequence at the head, index -1. The flags dead and destroying stop the two ways
 * in from running twice, and PoolAwake clears both.
 */
#include "defend/RedBirdLife.h"

#include <algorithm>

#include "avatars/AvatarCapturer.h"
#include "defend/Invincibility.h"
#include "economy/CoinGiver.h"
#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "services/Log.h"

// ---- Tail

// A copy handed out while a scene is being built is awoken after its hand-out: keep what the
// hand-out measured.
void Tail::Awake() {
    if (sectionDists.size() != sectionTemplates.size())
        sectionDists.assign(sectionTemplates.size(), 0);
}

// Grown anew each time, with the engine; the pool takes them apart on the return.
void Tail::PoolAwake(bool /*firstTime*/) {
    const size_t n = sectionTemplates.size();
    // A missing template leaves a null entry, so that an index means the same section in all three
    // vectors; the loops over sections skip such entries.
    sections.assign(n, nullptr);
    sectionDists.assign(n, 0);
    for (size_t i = 0; i < n; ++i) {
        if (sectionTemplates[i] == nullptr) continue;
        engine::GameObject* copy = sectionTemplates[i]->Instantiate();
        sections[i] = copy->GetComponent<RedTailSection>();
        // Sections nearer the head are drawn on top.
        if (auto* sprite = copy->GetComponentInChildren<engine::SpriteRenderer>())
            sprite->SetSortingOrder(static_cast<int>(n - 1 - i));
        copy->transform()->SetParent(transform(), false);
        copy->transform()->SetLocalScale(engine::Vector3::one());
        copy->transform()->SetLocalPosition({0, static_cast<float>(i + 1) * sectionOffset, 0});
    }
    // Distances are summed from section to section in world positions, so the scale of the bird is
    // included. With three sections, the default offset and no scaling they are 0.275, 0.55 and
    // 0.825.
    engine::Vector3 previous = transform()->position();
    float along = 0;
    for (size_t i = 0; i < n; ++i) {
        if (sections[i] == nullptr) continue;
        const engine::Vector3 at = sections[i]->transform()->position();
        along += engine::Vector3::Distance(at, previous);
        sectionDists[i] = along;
        previous = at;
    }
}

void Tail::PoolOnDestroy() {
    // A path kept from the last flight would pull the sections of a reused tail towards where the
    // bird used to be.
    path.clear();
    // The children are copied out first, so that destroying one cannot disturb the walk over the
    // transform's own list.
    std::vector<engine::GameObject*> children;
    for (engine::Transform* child : transform()->children())
        children.push_back(child->gameObject());
    for (engine::GameObject* child : children) Pool::Destroy(child);
    sections.clear();
}

void Tail::Start() {
    engine::Transform* parent = transform()->parent();
    // Mirrors the tail a second time under a mirrored parent, so the two flips cancel out.
    if (parent != nullptr && parent->localScale().x < 0) transform()->SetLocalScale({-1, 1, 1});
}

void Tail::Update() {
    // Recording comes first, so the sections are placed against the head's position in this frame.
    RecordPath();
    PlaceSections();
}

void Tail::RecordPath() {
    const engine::Vector3 p = transform()->position();
    // A head that stands still adds no point, which keeps the path from filling with duplicates;
    // the sections then stay where they are.
    if (!path.empty() && engine::Vector3::Distance(path.front().point, p) < 0.00001f) return;
    const float d = path.empty() ? 0 : engine::Vector3::Distance(path.front().point, p);
    // Lengths count back from the head, so a step of d moves every older point d further away:
    // lengths 0 and 0.1 become 0.05 and 0.15 after a step of 0.05, and the new point takes 0.
    for (PathSegment& segment : path) segment.length += d;
    path.push_front({p, 0});
    // PlaceSections needs a point at least as far back as the section, so the path is kept a tenth
    // beyond the last one: for 0.825 the limit is about 0.91.
    const float limit = sectionDists.empty() ? 0 : sectionDists.back() * 1.1f;
    std::erase_if(path, [limit](const PathSegment& s) { return s.length > limit; });
}

void Tail::PlaceSections() {
    for (size_t i = 0; i < sections.size() && i < sectionDists.size(); ++i) {
        if (sections[i] == nullptr) continue;
        const float want = sectionDists[i];
        // The first recorded point that far back, and the one before it.
        for (size_t h = 0; h < path.size(); ++h) {
            if (path[h].length < want) continue;
            const engine::Vector3 l = h == 0 ? engine::Vector3::zero() : path[h - 1].point;
            const float lLength = h == 0 ? 0 : path[h - 1].length;
            const engine::Vector3 hp = path[h].point;
            const float span = engine::Vector3::Distance(l, hp);
            // Interpolates between the two points around the wanted distance: for 0.275 between
            // points at 0.2 and 0.3, t is 0.75, three quarters of the way to the older one.
            const float t = span > 0 ? std::clamp((want - lLength) / span, 0.0f, 1.0f) : 0;
            sections[i]->transform()->SetPosition(l + (hp - l) * t);
            break;
        }
        // While the path is not long enough yet, the section keeps its place on the tail.
    }
}

// ---- RedBirdLife

void RedBirdLife::Start() {
    BirdLife::Start();
    // One pause more than the longest sequence takes: with five sections at 0.08 the delay is
    // 0.48, while a run from either end waits five times.
    destroyDelay = diyingSeqTime * static_cast<float>(SectionCount() + 1);
}

int RedBirdLife::SectionCount() const {
    return tail != nullptr ? static_cast<int>(tail->sections.size()) : 0;
}

bool RedBirdLife::Die(bool killed) { return DieWith(killed, true); }
bool RedBirdLife::InstantDie(bool killed) { return DieWith(killed, false); }

bool RedBirdLife::DieWith(bool killed, bool delayed) {
    if (dead) return false;
    // Set before the base class is called, so a second Die that arrives during the death event
    // returns false.
    dead = true;
    // The bird's death event and its drop happen now.
    BirdLife::Die(killed);
    // A death that is no kill leaves the sections until the bird goes back to the pool.
    if (killed) StartRoutine(DestroySequence(-1, delayed));
    return true;
}

bool RedBirdLife::OnSectionTakeDamage(RedTailSection* section, float damage) {
    // Once the destruction runs, or while the bird's life is disabled, hits on sections change
    // nothing.
    if (destroying || !enabled()) return false;
    // A section that is not found in the tail counts as the one nearest the head.
    int index = 0;
    if (tail != nullptr) {
        auto& s = tail->sections;
        auto it = std::find_if(s.begin(), s.end(), [section](const engine::Ref<RedTailSection>& r) {
            return r.get() == section;
        });
        if (it != s.end()) index = static_cast<int>(it - s.begin());
    }
    health -= damage;
    // Raised before the check below, so listeners also hear of the last hit, with a health of zero
    // or less.
    OnDamageTaken.Raise(gameObject(), health);
    if (health > 0) return false;
    StartRoutine(DestroySequence(index, true));
    return true;
}

engine::Routine RedBirdLife::DestroySequence(int start, bool delayed) {
    // A sequence that began at a section ends in Die(true), which starts another from the head;
    // this check ends that one at once.
    if (destroying) co_return;
    destroying = true;
    MarrowgateUtils::Log::d("InternalDestroy({0})", start);
    // A dying bird lets go of its avatar and can catch no other; PoolAwake switches the capturer
    // on again.
    if (AvatarCapturer* c = Capturer()) {
        c->ReleaseAvatar();
        c->SetEnabled(false);
    }
    // All colliders go off together, so sections still waiting for their turn can no longer be
    // hit.
    for (auto* c : gameObject()->GetComponentsInChildren<engine::Collider>()) c->SetEnabled(false);
    const int n = SectionCount();
    // With five sections and a hit on 3, the order is 3, then 4 and 2, then 1, then 0, then -1,
    // the head. Indexes past the tail's end are passed to DestroyIndex too, which ignores them.
    DestroyIndex(start);
    // Outwards from the hit: towards the tail's end, then towards the head.
    for (int k = 1; !(start - k < -1 && start + k >= n); ++k) {
        // Without the delay there is no wait at all, so the loop runs to its end in one go.
        if (delayed && diyingSeqTime > 0) co_await engine::WaitForSeconds(diyingSeqTime);
        DestroyIndex(start + k);
        DestroyIndex(start - k);
    }
}

void RedBirdLife::DestroyIndex(int i) {
    if (i == -1) {
        // Already dead when the head was hit: no second sequence.
        Die(true);
        return;
    }
    if (i < 0 || i >= SectionCount()) return;
    RedTailSection* section = tail->sections[static_cast<size_t>(i)].get();
    if (section == nullptr) return;
    // The section is hidden, not removed, so the indexes stay valid for the rest of the sequence
    // and its position can still be used for the coin.
    section->Kill();
    if (CoinGiver* wallet = CoinGiver::Instance())
        wallet->GiveCoins(section->transform()->position(), 1, "sfx_misc_coin_bird");
    engine::Audio::PostEvent("sfx_bird_hurt_small", gameObject());
}

void RedBirdLife::Heal() {
    BirdLife::Heal();
    if (tail == nullptr) return;
    // Killed sections are still in the list, so healing can show them again.
    for (const auto& section : tail->sections)
        if (section != nullptr) section->Heal();
}

AvatarCapturer* RedBirdLife::Capturer() {
    if (capturer == nullptr) capturer = GetComponent<AvatarCapturer>();
    return capturer.get();
}

void RedBirdLife::PoolAwake(bool firstTime) {
    BirdLife::PoolAwake(firstTime);
    dead = false;
    destroying = false;
    if (AvatarCapturer* c = Capturer()) c->SetEnabled(true);
}

void RedBirdLife::PoolStart(bool firstTime) {
    BirdLife::PoolStart(firstTime);
    if (tail == nullptr) return;
    for (const auto& section : tail->sections) {
        if (section == nullptr) continue;
        if (auto* c = section->GetComponent<engine::Collider>()) c->SetEnabled(enabled());
        section->Heal();
    }
}

// ---- RedTailSection

void RedTailSection::Awake() {
    // Includes colliders on child objects, while the invincibilities are taken from the section's
    // own object only; SetPartsOn switches both sets together.
    for (auto* c : gameObject()->GetComponentsInChildren<engine::Collider>())
        colliders.emplace_back(c);
    for (auto* inv : gameObject()->GetComponents<Invincibility>())
        Invincibilities.emplace_back(inv);
    spriteRenderer = GetComponent<engine::SpriteRenderer>();
}

bool RedTailSection::IsEnabled() {
    RedBirdLife* bird = Bird();
    return bird != nullptr && bird->enabled();
}

bool RedTailSection::TakeDamage(float damage) {
    // Returns true only for the hit that starts the destruction, and false for a section without a
    // bird.
    RedBirdLife* bird = Bird();
    return bird != nullptr && bird->OnSectionTakeDamage(this, damage);
}

// The bird's own receiver of the same kind answers.
bool RedTailSection::Die(bool killed) {
    RedBirdLife* bird = Bird();
    if (bird == nullptr) return false;
    auto* receiver = bird->gameObject()->GetComponentInParent<IDeathReceiver>();
    // The comparison with this keeps the section from calling itself without end should the search
    // come back to it.
    return receiver != nullptr && receiver != this && receiver->Die(killed);
}

bool RedTailSection::Die(bool killed, std::optional<engine::WorldSprite>& sprite) {
    RedBirdLife* bird = Bird();
    if (bird == nullptr) return false;
    auto* receiver = bird->gameObject()->GetComponentInParent<ICrowReceiver>();
    return receiver != nullptr && receiver != this && receiver->Die(killed, sprite);
}

bool RedTailSection::BubbleUp(BubbleEffectDealer* dealer) {
    // A section passes on one bubble at most until Kill clears the flag. The flag is set before
    // the call to the bird, so a call that comes back here stops at once.
    if (bubbleEffectDealt) return false;
    bubbleEffectDealt = true;
    SetPartsOn(false);
    RedBirdLife* bird = Bird();
    if (bird == nullptr) return false;
    auto* receiver = bird->gameObject()->GetComponentInParent<IBubbleReceiver>();
    return receiver != nullptr && receiver != this && receiver->BubbleUp(dealer);
}

void RedTailSection::SetPartsOn(bool on) {
    for (const auto& c : colliders)
        if (c != nullptr) c->SetEnabled(on);
    for (const auto& inv : Invincibilities)
        if (inv != nullptr) inv->SetEnabled(on);
}

void RedTailSection::Heal() {
    SetPartsOn(true);
    if (spriteRenderer != nullptr) spriteRenderer->SetEnabled(true);
}

void RedTailSection::Kill() {
    SetPartsOn(false);
    if (spriteRenderer != nullptr) spriteRenderer->SetEnabled(false);
    bubbleEffectDealt = false;
    if (destroyParticlesTemplate != nullptr)
        Pool::Instantiate(*destroyParticlesTemplate, transform()->position(),
                          engine::Quaternion::identity());
}
