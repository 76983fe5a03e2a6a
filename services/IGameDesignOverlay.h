#pragma once

#include <functional>
#include <string>

#include "services/GameDesignParam.h"

namespace MarrowgateUtils::Internal {

class IGameDesignOverlayCallbacks;

// A designer's overlay over the tunables: tabs by category, one editing field a tunable.
class IGameDesignOverlay {
public:
    virtual ~IGameDesignOverlay() = default;
    virtual void SetCallback(IGameDesignOverlayCallbacks* callbacks) = 0;
    virtual void AddTab(const std::string& name) = 0;
    // The tab to show: the one chosen, or `defaultTab` when none was.
    virtual std::string GetCurrentTab(const std::string& defaultTab) = 0;
    virtual void ClearTabPanel() = 0;
    virtual void AddInputField(const std::string& name, const GameDesignValue& value,
                               const std::string& folder) = 0;
    virtual void AddCheatButton(const std::string& id, std::function<std::string()> action) = 0;
    virtual void AddDebugLabel(const std::string& text) = 0;
    virtual void ApplyValues() = 0;
    virtual void ResetToDefaults() = 0;
    virtual void CloseOverlay() = 0;
};

// What an overlay tells the registry.
class IGameDesignOverlayCallbacks {
public:
    virtual ~IGameDesignOverlayCallbacks() = default;
    virtual void OverlayOnTabChanged(IGameDesignOverlay& overlay, const std::string& tab) = 0;
    virtual void OverlayOnValueUpdate(IGameDesignOverlay& overlay, const std::string& name,
                                      const GameDesignValue& value) = 0;
    virtual void OverlayOnApplyValues(IGameDesignOverlay& overlay) = 0;
    virtual void OverlayOnResetToDefaults(IGameDesignOverlay& overlay) = 0;
    virtual void OverlayOnSendMail(IGameDesignOverlay& overlay) = 0;
    virtual void OverlayOnSendIssue(IGameDesignOverlay& overlay) = 0;
};

} // namespace MarrowgateUtils::Internal
