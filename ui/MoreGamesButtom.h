#pragma once

#include <string>

#include "engine/Component.h"
#include "services/GameDesignParam.h"

// Opens the maker's page of other games in the store.
class MoreGamesButtom : public engine::Component {
public:
    static inline std::string GOOGLE_PLAY_URL = "https://towercrew.example.org/more-games";
    static inline std::string IOS_APPSTORE_URL = "https://towercrew.example.org/more-games-ios";

    GAME_DESIGN_PARAMS(MoreGamesButtom, GD_STATIC(GOOGLE_PLAY_URL, "MISC", ""),
                       GD_STATIC(IOS_APPSTORE_URL, "MISC", ""));

    // Bound to the button. Only https addresses open, remote ones included.
    void OpenMoreGames();

protected:
    void Awake() override;
};
