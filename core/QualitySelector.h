#pragma once

#include <string>

#include "engine/Component.h"

// Picks which texture variant the device loads.
class IQualitySelector {
public:
    virtual ~IQualitySelector() = default;
    virtual std::string GetGraphicsVariant() const = 0;
};

// Decides the device's quality class: high-definition devices get the "hd" art, the rest an
// "sd-" variant in a texture compression the device can read.
class QualitySelector : public engine::Component, public IQualitySelector {
public:
    static constexpr const char* HD = "hd";
    static constexpr const char* SD = "sd";

    static constexpr int MIN_SYSTEM_MEMORY_MB = 700;   // strictly more than this
    static constexpr int MIN_GRAPHICS_MEMORY_MB = 256; // at least this

    static bool IsHD();
    std::string GetGraphicsVariant() const override;
    static std::string GetSupportedCompression();
};
