/*
 * Puts a round avatar portrait on a notice and lets an animator choose its colours. Each avatar
 * kind has a controller whose single state carries an event with that avatar's id. When the
 * notice's animator plays one of them, the event reaches the look component beside it, which
 * recolours the face and its frame.
 */
#include "content/ReturnPointContent.h"

#include <memory>
#include <string>

#include "content/AvatarPalette.h"
#include "content/AvatarTemplates.h"
#include "engine/Animator.h"
#include "engine/AnimatorController.h"
#include "engine/GameObject.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/RecoverNotification.h"

using namespace engine;

namespace {

// Neither avatar named yet: a pale face.
constexpr Color UNKNOWN = Color::FromRgb(0xFFFFFF, 0.5f);

// Anchored to the middle of the parent's left edge, 34 units in: with a centred pivot, the 46-wide
// frame covers 11 to 57. Raycasts are off so the picture does not take touches meant for the
// notice.
Image* Round(const char* name, Transform* parent, Vector2 size, Color color) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(parent, false);
    RectTransform* rect = RectTransform::Require(go);
    rect->SetAnchorMin({0, 0.5f});
    rect->SetAnchorMax({0, 0.5f});
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition({34, 0});
    auto* image = go->AddComponent<Image>();
    image->SetSprite({SpriteShape::Ellipse});
    image->SetColor(color);
    image->SetRaycastTarget(false);
    return image;
}

// The id travels as the event's integer and is later used as an index, so a kind's id must equal
// its position in AvatarKinds(). The event sits at time 0 so the colours change as the state
// starts.
std::shared_ptr<const AnimatorController> LookOf(const AvatarKind& kind) {
    AnimationEvent look{.functionName = ReturnNoticeLook::LOOK_EVENT,
                        .intParameter = static_cast<int>(kind.id)};
    return AnimatorController::Create(
        {.name = std::string("ReturnNotice_") + kind.name,
         .layers = {
             {.name = "Base",
              .states = {{.name = "Idle", .length = 1, .loop = true, .events = {{0, look}}}}}}});
}

// Made on the first call and kept, so later notices share the same controllers.
const std::vector<RecoverNotification::NameAnimator>& Looks() {
    static const auto looks = [] {
        std::vector<RecoverNotification::NameAnimator> made;
        for (const AvatarKind& kind : AvatarKinds()) made.push_back({kind.name, LookOf(kind)});
        return made;
    }();
    return looks;
}

} // namespace

void ReturnNoticeLook::OnAnimationEvent(const AnimationEvent& event) {
    if (event.functionName != LOOK_EVENT) return;
    const auto id = static_cast<size_t>(event.intParameter);
    // One check guards two tables: AVATAR_BODY needs at least as many entries as AvatarKinds(). A
    // negative or too large id leaves the colours as they are.
    if (event.intParameter < 0 || id >= AvatarKinds().size()) return;
    if (face != nullptr) face->SetColor(palette::AVATAR_BODY[id]);
    if (frame != nullptr) frame->SetColor(palette::RarityColor(AvatarKinds()[id].rarity));
}

void AddReturnNoticeAvatar(GameObject& notice) {
    Image* frame = Round("AvatarFrame", notice.transform(), {46, 46}, UNKNOWN);
    Image* face = Round("AvatarFace", frame->transform(), {36, 36}, UNKNOWN);
    // Centred in its frame.
    face->rectTransform()->SetAnchorMin({0.5f, 0.5f});
    face->rectTransform()->SetAnchorMax({0.5f, 0.5f});
    face->rectTransform()->SetAnchoredPosition({0, 0});
    // Must sit on the same object as the Animator below, since animation events reach the
    // components of that object only.
    auto* look = frame->gameObject()->AddComponent<ReturnNoticeLook>();
    look->face = face;
    look->frame = frame;
    auto* recover = notice.AddComponent<RecoverNotification>();
    recover->avatarAnimator = frame->gameObject()->AddComponent<Animator>();
    recover->animators = Looks();
}
