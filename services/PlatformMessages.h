#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
struct Sprite;
}

namespace MarrowgateUtils {

// Base of the JSON plugin messages that are read member by member into public fields.
class PlatformMessage {
public:
    // Where one public field lives; the member of the same name fills it.
    struct Field {
        const char* name;
        std::variant<int32_t*, int64_t*, float*, double*, std::string*, bool*> target;
    };

    virtual ~PlatformMessage() = default;

    // Fills the fields from a JSON object; members without a field are ignored, fields without
    // a member keep their defaults. False (logged) when the text is not a JSON object or a member
    // does not convert to its field's type: the message is then to be dropped.
    bool parseData(const std::string& text);
    bool valid() const { return valid_; }
    std::string ToString() const { return std::string(TypeName()) + " " + originalJson_; }

protected:
    PlatformMessage() = default;
    // Runs parseData; derived constructors call it once their fields exist.
    void Init(const std::string& text) {
        originalJson_ = text;
        valid_ = parseData(text);
    }
    virtual const char* TypeName() const = 0;
    virtual std::vector<Field> Fields() = 0;

private:
    std::string originalJson_;
    bool valid_ = false;
};

// The cloud save the game services found.
class MessageGameStateLoad final : public PlatformMessage {
public:
    explicit MessageGameStateLoad(const std::string& text) { Init(text); }
    int64_t playtime = 0; // milliseconds
    std::string data;

protected:
    const char* TypeName() const override { return "MarrowgateUtils.MessageGameStateLoad"; }
    std::vector<Field> Fields() override { return {{"playtime", &playtime}, {"data", &data}}; }
};

// One product's listing in the platform store.
class MessageProductListing final : public PlatformMessage {
public:
    explicit MessageProductListing(const std::string& text) { Init(text); }
    std::string sku;
    std::string displayPrice;
    double price = 0;
    std::string category;
    std::string currency;
    std::string storeCountry;
    int32_t introPresent = 0;
    int32_t introNumberOfPeriods = 0;
    double introPrice = 0;
    std::string introDisplayPrice;
    int32_t introNumberOfUnits = 0;
    int32_t introIsMonthly = 0;

protected:
    const char* TypeName() const override { return "MarrowgateUtils.MessageProductListing"; }
    std::vector<Field> Fields() override;
};

// A purchase to apply or withdraw.
class MessageProductActivation final : public PlatformMessage {
public:
    explicit MessageProductActivation(const std::string& text) { Init(text); }
    std::string sku;
    bool active = false;
    bool restoring = false;
    std::string orderId;
    std::string storeName;
    std::string cartType;
    std::string receipt;
    std::string signature;

protected:
    const char* TypeName() const override { return "MarrowgateUtils.MessageProductActivation"; }
    std::vector<Field> Fields() override;
};

// One leaderboard row.
struct PlayerScore {
    int32_t rank = 0;
    std::string name;
    int32_t score = 0;
    bool self = false;
    // The social-network id: what tells two rows apart; empty when the row has none.
    std::string id;
    // The social-network profile picture; none when the row has no social-network id.
    std::shared_ptr<engine::Sprite> picture;
};

// A leaderboard's rows, read by its own rules: "leaderboard" and "scores" are required, and
// "rank" and "score" must be JSON integers.
class MessageLeaderboardScores {
public:
    // The profile picture for a social-network id (the cached one or a placeholder).
    using PictureLookup = std::function<std::shared_ptr<engine::Sprite>(const std::string& fbid)>;

    explicit MessageLeaderboardScores(const std::string& text, const PictureLookup& pictures = {});

    std::string leaderboard;
    std::vector<PlayerScore> scores;

    bool valid() const { return valid_; }
    std::string ToString() const {
        return "MarrowgateUtils.MessageLeaderboardScores " + originalJson_;
    }

private:
    bool Parse(const PictureLookup& pictures);

    std::string originalJson_;
    bool valid_ = false;
};

} // namespace MarrowgateUtils
