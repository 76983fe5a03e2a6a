/*
 * Localises the canvas when the scene starts and leaves opening the store to Services.
 */
#include "services/UpdateScene.h"

#include "engine/GameObject.h"
#include "services/I18NSupport.h"
#include "services/Services.h"

namespace MarrowgateUtils {

void UpdateScene::Start() {
    // Without localisation support the canvas is left as it is.
    if (auto* i18n = Services::GetInstance().GetI18NSupport()) i18n->LocalizeGameObject(canvas);
}

void UpdateScene::OnUpdateNow() { Services::GetInstance().OpenStoreForUpdate(); }

} // namespace MarrowgateUtils
