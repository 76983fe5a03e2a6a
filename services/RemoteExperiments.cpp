/*
 * Draws one value per experiment from a JSON array and writes the chosen values into the
 * configuration fields. Select parses each element, draws by weight and keeps those of the wanted
 * campaign; Assign then matches the kept ones to RemoteConfigData::Fields by name. Numbers travel
 * as text until WholeNumber reads them, so weights and values follow one strict rule. Nothing is
 * kept here between calls: the list Select returns is what Assign takes.
 */
#include "services/RemoteExperiments.h"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include "engine/Debug.h"
#include "engine/Random.h"
#include "platform/JsonMembers.h"
#include "services/Log.h"
#include "services/RemoteConfigData.h"

namespace MarrowgateUtils {

namespace {

using platform::JsonMember;
using platform::JsonValueText;

// The entire text must be a number that fits: "12" passes, while "", "12%", "1.5" and "+5" give
// none. A minus sign passes, so callers check the range themselves.
std::optional<int64_t> WholeNumber(const std::string& text) {
    int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return n;
}

// Members are visited in the order written, values read as their text.
CampaingVariable ReadExperiment(const std::vector<JsonMember>& element) {
    CampaingVariable cv;
    for (const auto& [name, value] : element) {
        if (name == "campaign") {
            cv.campaign = JsonValueText(value);
        } else if (name == "variables") {
            cv.variable = JsonValueText(value);
        } else if (auto items = platform::ReadJsonElements(value)) {
            // Any other member holding an array counts as the values, whatever its name. An empty
            // array still sets the list, so Select tells it apart from no array at all.
            if (!cv.values) cv.values.emplace();
            for (const std::string& text : *items) {
                auto item = platform::ReadJsonMembers(text);
                if (!item) continue;
                std::optional<std::string> v, p;
                for (const auto& [key, member] : *item) {
                    if (key == "value") v = JsonValueText(member);
                    if (key == "prob") p = JsonValueText(member);
                    // A pair is stored as soon as both halves are seen, then cleared, so an object
                    // repeating value and prob yields several pairs and a lone half yields none.
                    if (v && p) {
                        cv.values->push_back({*v, *p});
                        v.reset();
                        p.reset();
                    }
                }
            }
        }
    }
    return cv;
}

} // namespace

std::optional<int64_t> RemoteExperiments::TopDraw(const std::vector<ValueProbPair>& values) {
    int64_t sum = 0;
    for (const ValueProbPair& pair : values) {
        std::optional<int64_t> weight = WholeNumber(pair.prob);
        // Past 100 the sum no longer matters, so huge weights can't overflow it.
        if (!weight || *weight < 0) return std::nullopt;
        // Weights 30 and 20 give 50; 80 and 90 stop at 100. The loop still goes on at 100, so a
        // bad later weight is noticed.
        sum = std::min<int64_t>(sum + std::min<int64_t>(*weight, 100), 100);
    }
    return sum;
}

std::optional<std::string> RemoteExperiments::PickByWeight(const std::vector<ValueProbPair>& values,
                                                           int64_t draw) {
    int64_t low = 0;
    for (const ValueProbPair& pair : values) {
        std::optional<int64_t> weight = WholeNumber(pair.prob);
        if (!weight || *weight < 0) return std::nullopt;
        // A band that would end past the largest number ends there, still holding every draw
        // from `low` on.
        const int64_t high = *weight > INT64_MAX - low ? INT64_MAX : low + *weight;
        // Neighbouring bands share an edge and the first match wins: with weights 30 and 70, draw
        // 30 takes the first value and 31 the second.
        if (low <= draw && draw <= high) return pair.value;
        low = high;
    }
    return std::string();
}

std::optional<std::string>
RemoteExperiments::EvaluateProbValues(const std::vector<ValueProbPair>& values) {
    std::optional<int64_t> top = TopDraw(values);
    if (!top) return std::nullopt;
    engine::RandomGenerator generator; // seeded from the game's random source
    // top is at most 100, so the cast and the + 1 can't overflow.
    return PickByWeight(values, generator.Next(static_cast<int32_t>(*top) + 1));
}

std::vector<CampaingVariable> RemoteExperiments::Select(const std::string& json,
                                                        const std::string& campaign) {
    std::vector<CampaingVariable> kept;
    const std::optional<std::vector<std::string>> elements = platform::ReadJsonElements(json);
    if (!elements) {
        Log::e("Remote experiments are not a JSON array"); // or nest too deep to read
        return kept;
    }
    for (size_t at = 0; at < elements->size(); ++at) {
        const auto element = platform::ReadJsonMembers((*elements)[at]);
        if (!element) {
            Log::e("Remote experiment {0} is not an object", static_cast<int64_t>(at));
            continue;
        }
        CampaingVariable cv = ReadExperiment(*element);
        if (!cv.values) {
            Log::e("Remote experiment {0} has no values", static_cast<int64_t>(at));
            continue;
        }
        // Drawn before the campaign is compared, so a bad weight is logged for other campaigns
        // too.
        std::optional<std::string> drawn = EvaluateProbValues(*cv.values);
        if (!drawn) {
            Log::e("Remote experiment {0} has a weight that is not a whole number",
                   static_cast<int64_t>(at));
            continue;
        }
        cv.selectedValue = std::move(*drawn);
        if (cv.campaign == campaign) kept.push_back(std::move(cv));
    }
    return kept;
}

void RemoteExperiments::Assign(const std::vector<CampaingVariable>& kept, RemoteConfigData& data) {
    for (const RemoteConfigData::Field& field : RemoteConfigData::Fields()) {
        auto it = std::find_if(kept.begin(), kept.end(), [&field](const CampaingVariable& cv) {
            return cv.variable == field.name;
        });
        if (it == kept.end()) continue;
        const std::string& selected = it->selectedValue;
        if (auto* flag = std::get_if<bool RemoteConfigData::*>(&field.member)) {
            // Any text but "1" turns the flag off; nothing is logged as a misfit.
            data.*(*flag) = selected == "1";
        } else {
            auto* number = std::get_if<int32_t RemoteConfigData::*>(&field.member);
            std::optional<int64_t> n = WholeNumber(selected);
            // With bounds 0 and 100, "150" or "many" is logged and the field keeps its value.
            if (!n || *n < field.min || *n > field.max) {
                Log::e("Remote experiment value '{0}' does not fit {1}", selected, field.name);
                continue;
            }
            data.*(*number) = static_cast<int32_t>(*n);
        }
        engine::Debug::Log(std::string("JsonRemoteConfig->FetchComplete: ") + field.name + ":" +
                           selected);
    }
}

} // namespace MarrowgateUtils
