/*
 * Looks up the key in the localisation table and passes the result to the URL opener. An empty key
 * or services that are not ready make the press do nothing.
 */
#include "ui/OpenLocalizedUrlButton.h"

#include "platform/UrlOpener.h"
#include "services/I18NSupport.h"
#include "services/Services.h"

void OpenLocalizedUrlButton::OpenUrl() {
    using MarrowgateUtils::Services;
    if (url_key.empty() || !Services::FullInitReady()) return;
    MarrowgateUtils::II18NSupport* i18n = Services::GetInstance().GetI18NSupport();
    if (i18n == nullptr) return;
    platform::UrlOpener::OpenURL(i18n->GetString(url_key));
}
