#pragma once

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

// Invites the player once to like the maker's page; gone for good after they followed it.
class FacebookLike final : public engine::Component {
public:
    static constexpr const char* SETTINGS_KEY = "FACEBOOK_LIKE_SHOW";
    static constexpr const char* PAGE_URL = "https://www.facebook.com/marrowgategames";

    void OnFacebookLikeButton();

protected:
    void Start() override;

private:
    engine::Routine WaitForServices();
};
