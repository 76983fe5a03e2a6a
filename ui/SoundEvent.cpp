/*
 * Posts named audio events on this object from an index, a name or a pointer press; the index path
 * checks its bounds and ends in the name path.
 */
#include "ui/SoundEvent.h"

#include "engine/Audio.h"
#include "engine/GameObject.h"
#include "engine/UIControls.h"
#include "services/Log.h"

void SoundEvent::Play(int index) {
    // An empty list fails here even for index 0, so a tap then only logs a warning.
    if (index < 0 || index >= static_cast<int>(events.size())) {
        MarrowgateUtils::Log::w("SoundEvent on {0} has no event {1}", gameObject()->name(), index);
        return;
    }
    Play(events[static_cast<size_t>(index)]);
}

void SoundEvent::Play(const std::string& name) { engine::Audio::PostEvent(name, gameObject()); }

void SoundEvent::OnPointerDown(engine::PointerEventData&) {
    if (!isBtn) return;
    if (btn == nullptr) btn = GetComponent<engine::Button>();
    if (btn == nullptr) {
        MarrowgateUtils::Log::w("SoundEvent marked as a button, but {0} has no button",
                                gameObject()->name());
        return;
    }
    Play(0);
}
