/*
 * Default construction hands a new DesktopStore to the other constructor, which takes ownership of
 * the plugin; a review request joins a fixed package prefix to ProjectConfig::APP_NAME and opens
 * the resulting page.
 */
#include "monetisation/StoreAndroid.h"

#include "platform/UrlOpener.h"
#include "services/ProjectConfig.h"

namespace MarrowgateUtils {

StoreAndroid::StoreAndroid() : StoreAndroid(std::make_unique<platform::DesktopStore>()) {}

StoreAndroid::StoreAndroid(std::unique_ptr<platform::IStorePlugin> javaObj)
    : javaObj_(std::move(javaObj)) {}

std::string StoreAndroid::ReviewPageUrl() {
    return std::string("https://play.google.com/store/apps/details?id=com.marrowgate.") +
           ProjectConfig::APP_NAME;
}

void StoreAndroid::RequestReview() { platform::UrlOpener::OpenURL(ReviewPageUrl()); }

} // namespace MarrowgateUtils
