/*
 * Forwards each pointer event to the disc, if one is set, and drops it otherwise. Of the event
 * data only the horizontal part of a drag's movement is passed on, since the disc turns about a
 * single axis.
 */
#include "avatars/AvatarDiscEventSystemHandler.h"

#include "avatars/AvatarDisc.h"

void AvatarDiscEventSystemHandler::SetDisc(AvatarDisc* value) { disc = value; }

void AvatarDiscEventSystemHandler::OnPointerClick(engine::PointerEventData& /*data*/) {
    if (disc != nullptr) disc->OnPointerClick();
}

void AvatarDiscEventSystemHandler::OnPointerDown(engine::PointerEventData& /*data*/) {
    if (disc != nullptr) disc->OnPointerDown();
}

void AvatarDiscEventSystemHandler::OnBeginDrag(engine::PointerEventData& /*data*/) {
    if (disc != nullptr) disc->OnBeginDrag();
}

void AvatarDiscEventSystemHandler::OnDrag(engine::PointerEventData& data) {
    if (disc != nullptr) disc->OnDrag(data.delta.x);
}

void AvatarDiscEventSystemHandler::OnEndDrag(engine::PointerEventData& /*data*/) {
    if (disc != nullptr) disc->OnEndDrag();
}
