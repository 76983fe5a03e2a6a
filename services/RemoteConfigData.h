#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "core/Singleton.h"

namespace MarrowgateUtils {

// Values that remote experiments may set; the loading scene holds it and it lives on from there.
class RemoteConfigData : public Singleton<RemoteConfigData> {
public:
    // Percentage of ads the mobile-ads provider may serve.
    int32_t admob_ad_chance = 100;

    // The defaults registered with the remote-configuration service.
    static std::map<std::string, std::string> SetDefaults();

    // A field an experiment may set, with the values it accepts.
    struct Field {
        const char* name;
        std::variant<int32_t RemoteConfigData::*, bool RemoteConfigData::*> member;
        int32_t min = 0;
        int32_t max = 0;
    };
    // Every such field, in declaration order.
    static const std::vector<Field>& Fields();

protected:
    // Found on first use rather than registered; only kept across scene loads.
    void Awake() override;
};

// The hooks for the average acquisition cost and lifetime value texts; they do nothing.
class BusinessUtils : public Singleton<BusinessUtils> {
public:
    void ProcessAverageCPAValues(const std::string& /*json*/) {}
    void ProcessAverageLTVValues(const std::string& /*json*/) {}

protected:
    void Awake() override;
};

} // namespace MarrowgateUtils
