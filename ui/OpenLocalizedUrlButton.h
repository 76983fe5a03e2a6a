#pragma once

#include <string>

#include "engine/Component.h"

// Opens the web page that the localisation table gives for its key in the current language.
class OpenLocalizedUrlButton : public engine::Component {
public:
    std::string url_key;

    // Bound to the button. Only https addresses open.
    void OpenUrl();
};
