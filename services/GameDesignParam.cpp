/*
 * Holds the process-wide table of declared enumerations and turns tunable values into text.
 * Declaring an enumeration adds its address to the table under a mutex, and lookup by name scans
 * the table under the same mutex. The text form does not use the table: an enumeration value
 * carries a pointer to its own description, whose members supply the name.
 */
#include "services/GameDesignParam.h"

#include <mutex>
#include <vector>

#include "engine/Format.h"

namespace MarrowgateUtils {

namespace {
struct EnumTable {
    std::mutex mutex;
    std::vector<const GameDesignEnumInfo*> infos;
};
// Built on the first call, so declarations run by static initialisers elsewhere find it ready
// whatever order they run in.
EnumTable& Enums() {
    static EnumTable table;
    return table;
}
} // namespace

const std::pair<std::string_view, int32_t>*
GameDesignEnumInfo::FindMember(std::string_view member) const {
    for (const auto& m : members)
        if (m.first == member) return &m;
    return nullptr;
}

bool GameDesignEnumInfo::HasValue(int32_t v) const {
    for (const auto& m : members)
        if (m.second == v) return true;
    return false;
}

const GameDesignEnumInfo* FindGameDesignEnum(std::string_view name) {
    EnumTable& t = Enums();
    std::lock_guard lock(t.mutex);
    for (const GameDesignEnumInfo* info : t.infos)
        if (info->name == name) return info;
    return nullptr;
}

bool DeclareGameDesignEnum(const GameDesignEnumInfo& info) {
    EnumTable& t = Enums();
    std::lock_guard lock(t.mutex);
    // The first declaration of a name wins. A repeat leaves the table as it is and still returns
    // true.
    for (const GameDesignEnumInfo* known : t.infos)
        if (known->name == info.name) return true;
    // Keeps the address and not a copy, so the description must live as long as lookups do; the
    // declaring macros pass function-local statics.
    t.infos.push_back(&info);
    return true;
}

std::string GameDesignValueText(const GameDesignValue& v) {
    struct Text {
        std::string operator()(float f) const { return engine::ToString(f); }
        std::string operator()(int32_t i) const { return std::to_string(i); }
        std::string operator()(int64_t i) const { return std::to_string(i); }
        std::string operator()(const std::string& s) const { return s; }
        std::string operator()(double d) const { return engine::ToString(d); }
        std::string operator()(const GameDesignEnumValue& e) const {
            if (e.type != nullptr) {
                for (const auto& m : e.type->members)
                    if (m.second == e.value) return std::string(m.first);
            }
            // Reached when there is no type or no member has this number, so a value of 7 outside
            // the members reads "7".
            return std::to_string(e.value);
        }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(const engine::Vector2& p) const {
            return engine::Format("({0}, {1})", p.x, p.y);
        }
        std::string operator()(const engine::Vector3& p) const {
            return engine::Format("({0}, {1}, {2})", p.x, p.y, p.z);
        }
        std::string operator()(const Range& r) const { return r.ToString(); }
    };
    return std::visit(Text{}, v);
}

} // namespace MarrowgateUtils
