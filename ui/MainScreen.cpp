/*
 * Ties each main-screen template to its pair of pages and picks one of the pair by whether the
 * game is playing. Register stores the pair twice: in each component made from the template, and
 * in a table keyed by the template's address, so that PagesOf can answer without making an object.
 */
#include "ui/MainScreen.h"

#include <unordered_map>

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/Template.h"

namespace {

// Templates live for the whole program, so their addresses are stable keys.
std::unordered_map<const engine::Template*, MainScreen::Pages>& Registry() {
    // Built on the first call, so templates can be registered during static initialisation in any
    // order.
    static std::unordered_map<const engine::Template*, MainScreen::Pages> registry;
    return registry;
}

} // namespace

const engine::Template& MainScreen::Register(const std::string& name, Pages pages) {
    const engine::Template& made =
        engine::Template::Register(name, [pages](engine::GameObject& root) {
            root.AddComponent<MainScreen>()->pages = pages;
        });
    Registry()[&made] = pages;
    return made;
}

const MainScreen::Pages* MainScreen::PagesOf(const engine::Template* screenTemplate) {
    auto it = Registry().find(screenTemplate);
    return it != Registry().end() ? &it->second : nullptr;
}

const engine::Template* MainScreen::GetNextScreen(const Pages& pages) {
    GameManager* manager = GameManager::Instance();
    // Without a game manager this counts as not playing, which gives continueScreen.
    bool playing = manager != nullptr && manager->IsPlaying();
    return playing ? pages.pauseScreen : pages.continueScreen;
}
