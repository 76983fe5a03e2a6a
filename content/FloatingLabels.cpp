/*
 * Builds the object tree of a floating label: a fixed root with the UIText, and inside it a body
 * with the box and the words. Rise, fade and removal are separate components that share nothing
 * but the lifetime from the look, so the three must be given the same value to end together.
 */
#include "content/FloatingLabels.h"

#include "content/SceneParts.h"
#include "engine/AnimationCurve.h"
#include "engine/GameObject.h"
#include "engine/UICanvasGroup.h"
#include "engine/UIGraphics.h"
#include "engine/UIRectTransform.h"
#include "ui/UIText.h"
#include "ui/UITextAlphaEffect.h"
#include "ui/UITextDestroy.h"
#include "ui/UITextMoveEffect.h"

using namespace engine;
using scene_parts::Node;
using scene_parts::Stretch;

void BuildFloatingLabel(GameObject& root, const FloatingLabelLook& look) {
    // The root stays where its maker puts it; the body inside it rises and fades.
    RectTransform* rect = RectTransform::Require(&root);
    rect->SetSizeDelta(look.size);
    rect->SetAnchoredPosition(look.start);
    GameObject* body = Stretch(Node("Body", root.transform()))->gameObject();
    // The label lets touches through to whatever lies under it.
    body->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
    auto* box = body->AddComponent<Image>();
    box->SetRaycastTarget(false);
    auto* words = Stretch(Node("Text", body->transform()))->gameObject()->AddComponent<Text>();
    words->SetFontSize(look.fontSize);
    words->SetAlignment(TextAnchor::MiddleCenter);
    words->SetRaycastTarget(false);
    auto* label = root.AddComponent<UIText>();
    label->text = words;
    label->background = box;

    auto* move = body->AddComponent<UITextMoveEffect>();
    move->time = look.lifetime;
    move->to = {0, look.rise, 0};
    // Readable for most of its life, then gone by its end.
    auto* fade = body->AddComponent<UITextAlphaEffect>();
    fade->time = look.lifetime;
    // With the default lifetime of 1 second the label is opaque for 0.6 seconds and fades over the
    // last 0.4.
    fade->alphaCurve = AnimationCurve({{0, 1}, {0.6f, 1}, {1, 0}});
    // Sits on the root, not the body, so that the whole label goes at once.
    root.AddComponent<UITextDestroy>()->time = look.lifetime;
}
