#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace MarrowgateUtils {

class RemoteConfigData;

// One weighted candidate value of an experiment.
struct ValueProbPair {
    std::string value;
    std::string prob;
};

// One experiment: the campaign it applies to, the field it sets and its weighted values.
struct CampaingVariable {
    std::string campaign;
    std::string variable;
    std::optional<std::vector<ValueProbPair>> values;
    std::string selectedValue;
};

// The A/B experiments of the remote configuration. A malformed experiment is logged and left
// out; the others still count.
class RemoteExperiments {
public:
    // The experiments of `campaign` from the remote "experiments" text, each with its value
    // drawn (a draw is made for every experiment, kept or not).
    static std::vector<CampaingVariable> Select(const std::string& json,
                                                const std::string& campaign);
    // A value drawn by weight; none when a weight is not a whole number of zero or more.
    static std::optional<std::string> EvaluateProbValues(const std::vector<ValueProbPair>& values);
    // The value whose band holds `draw`: bands follow one another from 0, each as wide as its
    // weight, both ends included; the empty text when none does.
    static std::optional<std::string> PickByWeight(const std::vector<ValueProbPair>& values,
                                                   int64_t draw);
    // The highest draw: 100, or the sum of the weights when it is less, so that weights short
    // of 100 draw only among the values given.
    static std::optional<int64_t> TopDraw(const std::vector<ValueProbPair>& values);
    // Writes the first kept experiment naming each field into `data`.
    static void Assign(const std::vector<CampaingVariable>& kept, RemoteConfigData& data);
};

} // namespace MarrowgateUtils
