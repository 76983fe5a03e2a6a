/*
 * Checks the current jar on enabling only, so a jar opened later changes nothing until the next
 * enabling; no jar leaves the object alone.
 */
#include "core/HideOrShowOnStoreVaseOpened.h"

#include "economy/StoreVase.h"
#include "engine/GameObject.h"

void HideOrShowOnStoreVaseOpened::OnEnable() {
    StoreVase* jar = StoreVase::CurrentVase();
    if (jar == nullptr || jar->IsOpen() != checkOpened) return;
    if (mode == HideOrShow::Show) gameObject()->SetActive(true);
    if (mode == HideOrShow::Hide) gameObject()->SetActive(false);
}
