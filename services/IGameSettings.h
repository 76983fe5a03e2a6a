/*
 * Gives callers typed access to settings by key, without tying them to how the values are stored.
 */
#pragma once

#include <string>

namespace MarrowgateUtils {

// Typed device settings with the caller's default for a missing key.
class IGameSettings {
public:
    virtual ~IGameSettings() = default;
    virtual void SetFloat(const std::string& key, float v) = 0;
    // The default is returned to the caller and, in GameSettings, not stored, so two callers can
    // use different defaults for one key.
    virtual float GetFloat(const std::string& key, float dflt) const = 0;
    virtual void SetString(const std::string& key, const std::string& v) = 0;
    virtual std::string GetString(const std::string& key, const std::string& dflt) const = 0;
    virtual void SetInt(const std::string& key, int v) = 0;
    virtual int GetInt(const std::string& key, int dflt) const = 0;
    virtual void SetBool(const std::string& key, bool v) = 0;
    virtual bool GetBool(const std::string& key, bool dflt) const = 0;
    virtual void DeleteAll() = 0;
};

} // namespace MarrowgateUtils
