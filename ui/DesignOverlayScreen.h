#pragma once

#include <string>
#include <vector>

#include "engine/Component.h"
#include "services/IGameDesignOverlay.h"

namespace engine {
class RectTransform;
class Text;
} // namespace engine

// The designers' overlay over the tunables, in developer builds: a tab per category, a page of
// fields at a time (numbers step with - and +, switches and enumerations change with them, other
// kinds show their value), and Apply (with a restart), Reset, Export and Close. It builds its
// own canvas over everything else. F2 opens it in a developer build (see DesignOverlayOpener).
class DesignOverlayScreen : public engine::Component,
                            public MarrowgateUtils::Internal::IGameDesignOverlay {
public:
    static constexpr int ROWS_PER_PAGE = 10;

    // Opens the overlay over the current scene, or gives the open one; none without the hub.
    static DesignOverlayScreen* Open();

    void SetCallback(MarrowgateUtils::Internal::IGameDesignOverlayCallbacks* callbacks) override {
        callbacks_ = callbacks;
    }
    void AddTab(const std::string& name) override;
    std::string GetCurrentTab(const std::string& defaultTab) override;
    void ClearTabPanel() override;
    void AddInputField(const std::string& name, const MarrowgateUtils::GameDesignValue& value,
                       const std::string& folder) override;
    void AddCheatButton(const std::string&, std::function<std::string()>) override {}
    void AddDebugLabel(const std::string&) override {}
    void ApplyValues() override;
    void ResetToDefaults() override;
    void CloseOverlay() override;

    // The designer's own steps, as the buttons take them.
    void ChooseTab(const std::string& tab);
    void ShowPage(int page);
    void Step(size_t field, int direction);
    void Export();

    struct Field {
        std::string name, folder;
        MarrowgateUtils::GameDesignValue value;
    };
    const std::vector<std::string>& tabs() const { return tabs_; }
    const std::vector<Field>& fields() const { return fields_; }
    int page() const { return page_; }

protected:
    // The page is drawn again once a frame at most, after whatever changed it.
    void LateUpdate() override;

private:
    void Build();
    void Redraw();

    bool dirty_ = true;
    MarrowgateUtils::Internal::IGameDesignOverlayCallbacks* callbacks_ = nullptr;
    std::vector<std::string> tabs_;
    std::string currentTab_;
    std::vector<Field> fields_;
    int page_ = 0;
    engine::RectTransform* tabBar_ = nullptr;
    engine::RectTransform* rows_ = nullptr;
    engine::Text* title_ = nullptr;
};

// Opens the designers' overlay on F2 in developer builds; a release build has no key for it.
class DesignOverlayOpener : public engine::Component {
protected:
    void Update() override;
};
