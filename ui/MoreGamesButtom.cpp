/*
 * Hands the configured address to the URL opener unless it is empty, and registers the class's
 * remote parameters when the first button wakes.
 */
#include "ui/MoreGamesButtom.h"

#include "platform/UrlOpener.h"
#include "services/Log.h"
#include "services/RemoteGameDesign.h"

void MoreGamesButtom::Awake() {
    // The initialiser of a local static runs once, however many buttons wake.
    static const bool registered = [] {
        MarrowgateUtils::RemoteGameDesign::ProcessStaticParams<MoreGamesButtom>();
        return true;
    }();
    (void)registered;
}

void MoreGamesButtom::OpenMoreGames() {
    if (GOOGLE_PLAY_URL.empty()) {
        MarrowgateUtils::Log::w("Bad url: {0}", GOOGLE_PLAY_URL);
        return;
    }
    platform::UrlOpener::OpenURL(GOOGLE_PLAY_URL);
}
