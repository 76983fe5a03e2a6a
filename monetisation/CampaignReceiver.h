#pragma once

#include <optional>
#include <string>

namespace MarrowgateUtils {

class PlatformServices;

// The install-attribution receiver: conversion data and deferred deep links.
// Not built yet: both operations do nothing.
class CampaignReceiver {
public:
    explicit CampaignReceiver(PlatformServices* scene) : scene_(scene) {}
    void ServicesInitReady() {}
    void FacebookDeepLinkCallback(const std::string& /*link*/) {}
    // Not built yet: the campaigns of the attribution data; no player counts as invited.
    std::optional<std::string> GetInvitedCampaignName() const { return std::nullopt; }

private:
    PlatformServices* scene_;
};

} // namespace MarrowgateUtils
