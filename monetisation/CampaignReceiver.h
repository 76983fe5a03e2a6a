#pragma once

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

private:
    PlatformServices* scene_;
};

} // namespace MarrowgateUtils
