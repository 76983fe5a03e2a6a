/*
 * Declares a component that takes five kinds of pointer event from the engine and holds the disc
 * they are meant for. The two are joined at run time, because the gallery screen creates the disc
 * when it is entered.
 */
#pragma once

#include "engine/Component.h"
#include "engine/Pointer.h"
#include "engine/Ref.h"

class AvatarDisc;

// The gallery screen's touch surface: passes its touches on to the disc in the world.
class AvatarDiscEventSystemHandler : public engine::Component,
                                     public engine::IPointerClickHandler,
                                     public engine::IPointerDownHandler,
                                     public engine::IBeginDragHandler,
                                     public engine::IDragHandler,
                                     public engine::IEndDragHandler {
public:
    // Empty until SetDisc is called; touches are ignored while it is.
    engine::Ref<AvatarDisc> disc;

    void SetDisc(AvatarDisc* value);

    void OnPointerClick(engine::PointerEventData& data) override;
    void OnPointerDown(engine::PointerEventData& data) override;
    void OnBeginDrag(engine::PointerEventData& data) override;
    void OnDrag(engine::PointerEventData& data) override;
    void OnEndDrag(engine::PointerEventData& data) override;
};
