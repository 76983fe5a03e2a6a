/*
 * Keeps a process-wide table of named tunable values and copies them into the static and component
 * fields they belong to. Entries come from a packed defaults resource or from fields registering
 * themselves; saved edits, remote values and the designer's overlay then change them. Each entry
 * holds a current value and a default, and only the entries where the two differ are saved.
 * Changing the table and writing the field are separate steps, joined by ParamInfo::UpdateValue.
 * Defaults should be loaded before the saved edits, since an edit for an unknown name is dropped.
 * One recursive lock guards the table.
 */
#include "services/RemoteGameDesign.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <typeindex>
#include <unordered_map>

#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Resources.h"
#include "services/Crypto.h"
#include "services/DeviceServices.h"
#include "services/IPersistentStorage.h"
#include "services/Log.h"
#include "services/RemoteNumber.h"
#include "services/Services.h"

namespace MarrowgateUtils {

using Internal::GameDesignItemReader;
using Internal::GameDesignItemWriter;

namespace {

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

// One registered tunable.
struct ParamInfo {
    std::string cls;                        // owner class of a static tunable
    engine::Ref<engine::Component> script;  // owner component; never kept alive by the registry
    void* scriptSelf = nullptr;             // the same object as its declaring class
    const GameDesignField* field = nullptr; // none while only the defaults resource knows it
    std::string category;
    std::string folder;
    // What the game should use now; saved edits and the overlay change this one.
    GameDesignValue value;
    // What a reset returns to. A remote value replaces it too, so a reset after one goes back to
    // the remote value.
    GameDesignValue defaultValue;

    ParamInfo(std::string cat, std::string fld, GameDesignValue v)
        : category(std::move(cat)), folder(std::move(fld)), value(v), defaultValue(std::move(v)) {}

    void UpdateValue() const {
        // Skips an entry no field has claimed yet, and one whose value is of another kind than the
        // field's, so the setter gets just the kind it was declared with.
        if (field == nullptr || value.index() != field->kind) return;
        if (field->isStatic) {
            field->set(nullptr, value);
        } else if (scriptSelf != nullptr && script) {
            // Reached only while the owner still exists: scriptSelf is a raw pointer into it and
            // dangles once the owner is gone.
            field->set(scriptSelf, value);
        }
    }
    // Changes the table entry alone; the field follows at the next UpdateValue.
    void ResetToDefault() { value = defaultValue; }

    std::string ToString() const {
        std::string s = "<ParamInfo";
        if (!cls.empty()) s += " cls=" + cls;
        if (scriptSelf != nullptr)
            s += " script=" + (script ? script->name() : std::string("null"));
        if (field != nullptr) s += std::string(" field=") + field->name;
        s += " category=" + category;
        s += " value=" + GameDesignValueText(value);
        s += " defaultValue=" + GameDesignValueText(defaultValue);
        return s + ">";
    }
};

struct InstanceParam {
    std::string name;
    const GameDesignField* field;
};

struct Registry {
    // Recursive: processing a component holds it while each of its fields registers.
    std::recursive_mutex mutex;
    // Entries in the order they were added (the saved edits are written in it).
    std::vector<std::pair<std::string, ParamInfo>> values;
    // Name to position in values. Entries are appended and never removed here, so a position stays
    // right as the vector grows.
    std::unordered_map<std::string, size_t> index;
    std::vector<std::string> categories;
    // Keyed by InstanceParamKey; filled by the first component processed under a key.
    std::unordered_map<std::string, std::vector<InstanceParam>> instanceParamCache;
    std::unordered_map<std::type_index, Internal::GameDesignComponentProcessor> components;

    // The pointer goes into the vector, so use it under the lock and not past the next Add, which
    // may move the entries.
    ParamInfo* Find(const std::string& name) {
        auto it = index.find(name);
        return it == index.end() ? nullptr : &values[it->second].second;
    }
    ParamInfo& Add(const std::string& name, ParamInfo info) {
        // The size before the append is the new entry's position, so this has to come first. The
        // name must not be in the table yet: emplace would keep the old position and the new entry
        // couldn't be found.
        index.emplace(name, values.size());
        values.emplace_back(name, std::move(info));
        return values.back().second;
    }
    void AddCategory(const std::string& cat) {
        if (std::find(categories.begin(), categories.end(), cat) == categories.end())
            categories.push_back(cat);
    }
};

// Created on the first call, so a component declared during static initialization finds it ready
// whatever the order of source files.
Registry& Reg() {
    static Registry registry;
    return registry;
}

bool SameValue(const GameDesignValue& a, const GameDesignValue& b) { return a == b; }

// --- Conversions of remote values ---

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Invariant parsing: the text means the same on every machine, whatever its locale.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    // std::from_chars accepts neither leading spaces nor a plus sign, so both go first. The whole
    // rest must then be consumed: " +12 " gives 12, while "12px" and a number too large for T give
    // none.
    text = Trim(text);
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    T v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

std::optional<bool> ParseBool(std::string_view text) {
    const std::string t = Upper(Trim(text));
    if (t == "TRUE") return true;
    if (t == "FALSE") return false;
    return std::nullopt;
}

// Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Flooring first keeps negatives
// right: -2.5 floors to -3, which is odd, so it becomes -2.
double RoundHalfEven(double x) {
    double r = std::floor(x);
    const double diff = x - r;
    if (diff > 0.5 || (diff == 0.5 && std::fmod(r, 2.0) != 0.0)) r += 1.0;
    return r;
}

// Reads a JSON number, boolean or string as an I, or gives none when it does not fit. Fractions
// are rounded for JSON numbers, 2.5 to 2, but the text "2.5" is refused.
template <class I>
std::optional<I> ToInteger(const nlohmann::json& v) {
    constexpr auto lo = std::numeric_limits<I>::min();
    constexpr auto hi = std::numeric_limits<I>::max();
    // The unsigned test comes first because the library counts unsigned numbers as integers too;
    // read as int64_t, one past 2^63 - 1 would turn negative.
    if (v.is_number_unsigned()) {
        const uint64_t u = v.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) return std::nullopt;
        return static_cast<I>(u);
    }
    if (v.is_number_integer()) {
        const int64_t i = v.get<int64_t>();
        if (i < lo || i > hi) return std::nullopt;
        return static_cast<I>(i);
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (!std::isfinite(d)) return std::nullopt;
        // Rounded before the range test, so for int32_t 2147483647.4 passes and 2147483647.5,
        // which rounds up, does not.
        const double r = RoundHalfEven(d);
        // hi + 1 is a power of two, exact in a double.
        if (r < static_cast<double>(lo) || r >= -static_cast<double>(lo)) return std::nullopt;
        return static_cast<I>(r);
    }
    if (v.is_boolean()) return static_cast<I>(v.get<bool>() ? 1 : 0);
    if (v.is_string()) {
        auto i = ParseNumber<int64_t>(v.get_ref<const std::string&>());
        if (!i || *i < lo || *i > hi) return std::nullopt;
        return static_cast<I>(*i);
    }
    return std::nullopt;
}

std::optional<double> ToDouble(const nlohmann::json& v) {
    if (v.is_number()) return Internal::FiniteDouble(v.get<double>());
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    if (v.is_string()) {
        auto d = ParseNumber<double>(v.get_ref<const std::string&>()); // "nan" and "inf" parse
        return d ? Internal::FiniteDouble(*d) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<float> ToFloat(const nlohmann::json& v) {
    auto d = ToDouble(v);
    return d ? Internal::FiniteFloat(*d) : std::nullopt;
}

std::optional<bool> ToBool(const nlohmann::json& v) {
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0.0;
    if (v.is_string()) return ParseBool(v.get_ref<const std::string&>());
    return std::nullopt;
}

// Fractions are tested before is_number, which holds for them too; whole numbers then keep their
// plain JSON digits. Booleans are spelled so that ParseBool can read them back.
std::optional<std::string> ToText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return std::string(v.get<bool>() ? "True" : "False");
    if (v.is_number_float()) return engine::ToString(v.get<double>());
    if (v.is_number()) return v.dump();
    return std::nullopt;
}

// A list element: any number a 32-bit float holds.
std::optional<float> unboxToFloat(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    return Internal::FiniteFloat(v.get<double>());
}

// Reads the first N elements; extra ones are ignored, so [1, 2, 3] gives (1, 2) for N = 2. Too
// short an array, or one element that is no fitting number, refuses the whole.
template <size_t N>
std::optional<std::array<float, N>> jsonToFloats(const nlohmann::json& v) {
    if (!v.is_array() || v.size() < N) return std::nullopt;
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) {
        auto f = unboxToFloat(v[i]);
        if (!f) return std::nullopt;
        out[i] = *f;
    }
    return out;
}

// Tries the text as a member name, then as a number that the enumeration has; the result keeps
// like's enumeration type.
std::optional<GameDesignValue> jsonToEnum(const GameDesignEnumValue& like,
                                          const nlohmann::json& v) {
    if (!v.is_string() || like.type == nullptr) return std::nullopt;
    const std::string& text = v.get_ref<const std::string&>();
    if (const auto* m = like.type->FindMember(text))
        return GameDesignValue(GameDesignEnumValue{like.type, m->second});
    auto n = ParseNumber<int32_t>(text);
    if (!n || !like.type->HasValue(*n)) return std::nullopt;
    return GameDesignValue(GameDesignEnumValue{like.type, *n});
}

// like alone picks the target kind; its value is not used. Vectors, ranges and enumerations never
// get here from ConvertRemoteValue, which takes them first.
std::optional<GameDesignValue> jsonToAny(const GameDesignValue& like, const nlohmann::json& v) {
    auto wrap = [](auto opt) -> std::optional<GameDesignValue> {
        if (!opt) return std::nullopt;
        return GameDesignValue(*opt);
    };
    if (std::holds_alternative<float>(like)) return wrap(ToFloat(v));
    if (std::holds_alternative<double>(like)) return wrap(ToDouble(v));
    if (std::holds_alternative<int32_t>(like)) return wrap(ToInteger<int32_t>(v));
    if (std::holds_alternative<int64_t>(like)) return wrap(ToInteger<int64_t>(v));
    if (std::holds_alternative<bool>(like)) return wrap(ToBool(v));
    if (std::holds_alternative<std::string>(like)) return wrap(ToText(v));
    return std::nullopt;
}

// A stored value as the JSON a remote value would be, so coercions between kinds follow the
// same rules.
nlohmann::json ToJson(const GameDesignValue& v) {
    struct Visitor {
        nlohmann::json operator()(float f) const { return static_cast<double>(f); }
        nlohmann::json operator()(int32_t i) const { return static_cast<int64_t>(i); }
        nlohmann::json operator()(int64_t i) const { return i; }
        nlohmann::json operator()(const std::string& s) const { return s; }
        nlohmann::json operator()(double d) const { return d; }
        nlohmann::json operator()(const GameDesignEnumValue& e) const {
            return GameDesignValueText(e);
        }
        nlohmann::json operator()(bool b) const { return b; }
        nlohmann::json operator()(const engine::Vector2& p) const {
            return nlohmann::json::array({p.x, p.y});
        }
        nlohmann::json operator()(const engine::Vector3& p) const {
            return nlohmann::json::array({p.x, p.y, p.z});
        }
        nlohmann::json operator()(const Range& r) const {
            return nlohmann::json::array({r.min, r.max});
        }
    };
    return std::visit(Visitor{}, v);
}

// `v` in the kind of `like`, converting between kinds when it differs.
std::optional<GameDesignValue> Coerce(const GameDesignValue& like, const GameDesignValue& v) {
    if (like.index() == v.index()) {
        const auto* a = std::get_if<GameDesignEnumValue>(&like);
        const auto* b = std::get_if<GameDesignEnumValue>(&v);
        // Rebuilding like with b's type and its own value leaves the type as the one thing
        // compared, so an edit to another member of the same enumeration passes.
        if (a == nullptr || (*a == GameDesignEnumValue{b->type, a->value})) return v;
        return std::nullopt; // another enumeration
    }
    // A stored int32_t 3 meeting a float field becomes JSON 3 and then 3.0.
    return RemoteGameDesignParamsHolder::ConvertRemoteValue(like, ToJson(v));
}

// Registration steps 1 to 5, under the lock; the caller sets the owner of a new entry.
ParamInfo& RegisterLocked(Registry& r, const std::string& name, const GameDesignField& f,
                          const GameDesignValue& fieldValue) {
    const std::string cat = Upper(f.marker.Category);
    r.AddCategory(cat);
    // A known name keeps the table's value over the field's, which is how defaults, edits and
    // remote values loaded earlier reach a field that registers later. The descriptor's address is
    // stored, so it must live as long as the table uses it. The folder stays as it was.
    if (ParamInfo* known = r.Find(name)) {
        known->field = &f;
        known->category = cat;
        if (known->value.index() != f.kind) {
            // Only the defaults resource can give a name another kind than its field; typed fields
            // take the value converted, or keep their own when it does not convert.
            auto value = Coerce(fieldValue, known->value);
            auto def = Coerce(fieldValue, known->defaultValue);
            // One failure replaces both values, so the entry never mixes kinds.
            if (!value || !def) {
                Log::w("GD param {0} holds a value of another kind than its field", name);
                known->value = fieldValue;
                known->defaultValue = fieldValue;
            } else {
                known->value = *value;
                known->defaultValue = *def;
            }
        }
        return *known;
    }
    // A new name takes the field's present value as both value and default, so it starts with no
    // edit to save.
    ParamInfo& added = r.Add(name, ParamInfo(cat, Upper(f.marker.Folder), fieldValue));
    added.field = &f;
    return added;
}

} // namespace

// --- Naming ---

std::string RemoteGameDesignParamsHolder::GetStaticParamName(std::string_view cls,
                                                             std::string_view field) {
    // Class Shop and field price give "cls_Shop_price"; the prefix keeps static names apart from
    // the "go_" ones.
    return "cls_" + std::string(cls) + "_" + std::string(field);
}

GameDesignParamOverride*
RemoteGameDesignParamsHolder::locateParamOverride(const engine::Component& owner) {
    return owner.gameObject()->GetComponentInParent<GameDesignParamOverride>();
}

// The override's text wins over the object's own name. Every "(Clone)" is cut out, so
// "Enemy(Clone)(Clone)" becomes "Enemy" and spawned copies share the table entry of the original.
std::string RemoteGameDesignParamsHolder::GetInstanceName(const engine::Component& owner) {
    const GameDesignParamOverride* o = locateParamOverride(owner);
    std::string n = o != nullptr ? o->nameOverride : owner.gameObject()->name();
    static constexpr std::string_view CLONE = "(Clone)";
    for (size_t at = n.find(CLONE); at != std::string::npos; at = n.find(CLONE, at))
        n.erase(at, CLONE.size());
    return n;
}

// Field speed on object Enemy(Clone) becomes "go_Enemy_speed".
std::string RemoteGameDesignParamsHolder::GetInstanceParamName(const engine::Component& owner,
                                                               std::string_view field) {
    return "go_" + GetInstanceName(owner) + "_" + std::string(field);
}

// Without an override the key is the class name alone, so components of one class on differently
// named objects share it; with override "Boss" the key for class Enemy is "Enemy:Boss".
std::string RemoteGameDesignParamsHolder::InstanceParamKey(const engine::Component& owner,
                                                           std::string_view fullClassName) {
    std::string key(fullClassName);
    if (const GameDesignParamOverride* o = locateParamOverride(owner)) key += ":" + o->nameOverride;
    return key;
}

// --- Registration ---

void RemoteGameDesignParamsHolder::RegisterStaticParam(const char* cls, const GameDesignField& f) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    ParamInfo& p = RegisterLocked(r, GetStaticParamName(cls, f.name), f, f.get(nullptr));
    p.cls = cls;
    p.UpdateValue();
}

void RemoteGameDesignParamsHolder::RegisterInstanceParam(void* self, engine::Component& owner,
                                                         const std::string& cacheKey,
                                                         const GameDesignField& f) {
    Registry& r = Reg();
    const std::string name = GetInstanceParamName(owner, f.name);
    std::lock_guard lock(r.mutex);
    ParamInfo& p = RegisterLocked(r, name, f, f.get(self));
    // The entry follows the last component registered under the name; ApplyAllValues reaches that
    // one alone.
    p.script = engine::Ref<engine::Component>(&owner);
    p.scriptSelf = self;
    p.UpdateValue();
    // Appends without looking for duplicates, so a key must be filled once; ProcessInstanceFields
    // sees to that by registering only when the key is absent.
    r.instanceParamCache[cacheKey].push_back({name, &f});
}

namespace Internal {

// The first component under a key registers its fields and fills the cache. Later ones get the
// table's values written straight into their fields and don't become the entry's owner, so later
// updates through the table don't reach them.
void ProcessInstanceFields(void* self, engine::Component& component, std::string_view fullClassName,
                           std::span<const GameDesignField> fields) {
    Registry& r = Reg();
    const std::string key =
        RemoteGameDesignParamsHolder::InstanceParamKey(component, fullClassName);
    std::lock_guard lock(r.mutex);
    auto it = r.instanceParamCache.find(key);
    if (it != r.instanceParamCache.end()) {
        // TryQuickUpdate: the names are those of the first component processed under the key.
        for (const InstanceParam& p : it->second) {
            const ParamInfo* info = r.Find(p.name);
            if (info != nullptr && info->value.index() == p.field->kind)
                p.field->set(self, info->value);
        }
        return;
    }
    for (const GameDesignField& f : fields)
        if (!f.isStatic)
            RemoteGameDesignParamsHolder::RegisterInstanceParam(self, component, key, f);
}

bool DeclareGameDesignComponent(const std::type_info& type, GameDesignComponentProcessor process) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // emplace keeps the first processor given for a type; a second declaration changes nothing.
    r.components.emplace(std::type_index(type), process);
    return true;
}

} // namespace Internal

// Looks up the component's exact dynamic type, so a derived class needs its own declaration and an
// undeclared one is passed over. The pointer is copied out and called after the lock is released.
void RemoteGameDesign::ProcessInstanceParams(engine::Component& component) {
    Internal::GameDesignComponentProcessor process = nullptr;
    {
        Registry& r = Reg();
        std::lock_guard lock(r.mutex);
        auto it = r.components.find(std::type_index(typeid(component)));
        if (it != r.components.end()) process = it->second;
    }
    if (process != nullptr) process(component);
}

// Each component found here goes through the usual processing, whose names and keys ask
// locateParamOverride, so nameOverride can take effect for them.
void GameDesignParamOverride::Awake() {
    std::vector<engine::Component*> all;
    gameObject()->GetComponentsInChildren(all, true);
    for (engine::Component* c : all)
        if (c != nullptr) RemoteGameDesign::ProcessInstanceParams(*c);
}

// --- Remote values ---

std::optional<GameDesignValue>
RemoteGameDesignParamsHolder::ConvertRemoteValue(const GameDesignValue& current,
                                                 const nlohmann::json& v) {
    // A successful result has the kind of current, never another; UpdateValue relies on this, as
    // it skips a value whose kind differs from the field's.
    if (std::holds_alternative<engine::Vector3>(current)) {
        auto f = jsonToFloats<3>(v);
        if (!f) return std::nullopt;
        return GameDesignValue(engine::Vector3((*f)[0], (*f)[1], (*f)[2]));
    }
    if (std::holds_alternative<engine::Vector2>(current)) {
        auto f = jsonToFloats<2>(v);
        if (!f) return std::nullopt;
        return GameDesignValue(engine::Vector2((*f)[0], (*f)[1]));
    }
    if (std::holds_alternative<Range>(current)) {
        auto f = jsonToFloats<2>(v);
        if (!f) return std::nullopt;
        return GameDesignValue(Range((*f)[0], (*f)[1]));
    }
    if (const auto* e = std::get_if<GameDesignEnumValue>(&current)) return jsonToEnum(*e, v);
    return jsonToAny(current, v);
}

bool RemoteGameDesignParamsHolder::UpdateParamFromRemote(const std::vector<std::string>& path,
                                                         size_t idx, const std::string& value) {
    nlohmann::json parsed = nlohmann::json::parse(value, nullptr, false);
    // Text that is not JSON counts as a plain string: "12" is a number and "[1,2]" an array, while
    // a bare word such as hard stays text.
    if (parsed.is_discarded()) parsed = value;
    return UpdateParamFromRemoteJson(path, idx, parsed);
}

bool RemoteGameDesignParamsHolder::UpdateParamFromRemoteJson(const std::vector<std::string>& path,
                                                             size_t idx,
                                                             const nlohmann::json& value) {
    // idx picks the name; the other parts of path are not looked at. False tells the caller that
    // the name is missing or unknown.
    if (idx >= path.size()) return false;
    const std::string& name = path[idx];
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    ParamInfo* p = r.Find(name);
    if (p == nullptr) {
        Log::d("Param named '{0}' not found", name);
        return false;
    }
    auto converted = ConvertRemoteValue(p->value, value);
    if (!converted) {
        // The name is known, so the router must not call the key invalid; the value is refused.
        Log::e("Remote value {0} does not convert for GD param {1}", value.dump(), name);
        return true;
    }
    p->value = *converted;
    // Moving the default along drops any edit: the two are equal, so SavedEditsBytes leaves the
    // entry out and a reset keeps the remote value.
    p->defaultValue = *converted;
    p->UpdateValue();
    return true;
}

void RemoteGameDesignParamsHolder::ResetValue(const std::string& name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    if (ParamInfo* p = r.Find(name)) p->ResetToDefault();
}

// --- Streams ---

bool RemoteGameDesignParamsHolder::LoadDefaults(std::string_view bytes) {
    GameDesignItemReader in(bytes);
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    while (true) {
        auto category = in.ReadText();
        if (!category) return false;
        if (category->empty()) return true;
        auto folder = in.ReadText();
        if (!folder) return false;
        r.AddCategory(Upper(*category));
        auto name = in.ReadText();
        if (!name) return false;
        auto value = in.ReadValue();
        if (!value) return false;
        // A name already in the table, for example from a field that registered early, keeps its
        // value; the difference is just logged.
        if (const ParamInfo* known = r.Find(*name)) {
            if (!SameValue(known->value, *value))
                Log::w("Inconsistent value for GD param {0} between loaded and defaults!", *name);
            continue;
        }
        r.Add(*name, ParamInfo(Upper(*category), Upper(*folder), std::move(*value)));
    }
}

// Reads name and value pairs until an empty name. Only value changes, not defaultValue, so a
// loaded edit still counts as an edit at the next save.
bool RemoteGameDesignParamsHolder::ApplySavedEdits(std::string_view bytes) {
    GameDesignItemReader in(bytes);
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    while (true) {
        auto name = in.ReadText();
        if (!name) return false;
        if (name->empty()) return true;
        // Read before the name is looked up: a dropped entry's value must still be consumed, or
        // the next read would start in the middle of it.
        auto value = in.ReadValue();
        if (!value) return false;
        ParamInfo* p = r.Find(*name);
        if (p == nullptr) {
            Log::w("Param {0} not found loading GD params!", *name);
            continue;
        }
        auto typed = Coerce(p->value, *value);
        if (!typed) {
            Log::w("Saved GD param {0} does not fit its kind; dropped", *name);
            continue;
        }
        p->value = std::move(*typed);
        p->UpdateValue();
    }
}

// Writes what ApplySavedEdits reads. With no edits the result is just the closing empty name, so
// saving it clears older edits.
std::string RemoteGameDesignParamsHolder::SavedEditsBytes() {
    GameDesignItemWriter out;
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    for (const auto& [name, p] : r.values) {
        if (SameValue(p.value, p.defaultValue)) continue;
        Log::d("Saving changed GD param {0}", name);
        out.WriteText(name);
        out.WriteValue(p.value);
    }
    out.WriteText("");
    return out.bytes();
}

void RemoteGameDesignParamsHolder::LoadDefaultValesFromResouce() {
    const int ab = Services::GetInstance().GetAbVersion();
    std::string name = SAVED_RESOURCE_NAME;
    // A version above 0 picks its own resource: 2 appends "2", and its companion ends in "2_i".
    if (ab > 0) name += std::to_string(ab);
    auto data = engine::Resources::LoadBytes(name);
    auto data_i = engine::Resources::LoadBytes(name + "_i");
    if (!Services::CheckResourceHash(data, data_i)) return; // no defaults: registrations stand
    auto text = Crypto::Gunzip(*data, MAX_STREAM_SIZE);
    if (!text) {
        Log::e("The game-design defaults do not decompress");
        return;
    }
    if (!LoadDefaults(*text)) Log::e("The game-design defaults are malformed; reading stopped");
}

void RemoteGameDesignParamsHolder::LoadStateFromStorage() {
    LoadStateFromStorage(Services::GetInstance().GetPersistentStorage());
}

void RemoteGameDesignParamsHolder::LoadStateFromStorage(IPersistentStorage& storage) {
    if (!storage.HasKey(SAVE_KEY) || storage.GetKeyVersion(SAVE_KEY) != SAVE_VERSION) return;
    auto holder = storage.Load<StringHolder>(SAVE_KEY, false);
    if (!holder || holder->str.empty()) return;
    // The decoded size is bounded by the text's, which the save store already caps.
    auto bytes = Crypto::Base64Decode(holder->str);
    if (!bytes || bytes->size() > MAX_STREAM_SIZE) {
        Log::e("The saved GD params do not decode");
        return;
    }
    const std::string_view view(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    if (!ApplySavedEdits(view)) Log::e("The saved GD params are malformed; reading stopped");
}

void RemoteGameDesignParamsHolder::SaveStateToPrefs() {
    SaveStateToPrefs(Services::GetInstance().GetPersistentStorage());
}

void RemoteGameDesignParamsHolder::SaveStateToPrefs(IPersistentStorage& storage) {
    Log::d("START save gd params");
    const std::string bytes = SavedEditsBytes();
    auto holder = std::make_shared<StringHolder>();
    // StringHolder carries text, so the binary stream is stored as Base64; LoadStateFromStorage
    // undoes it.
    holder->str = Crypto::Base64Encode(Crypto::Bytes(bytes.begin(), bytes.end()));
    storage.Register(SAVE_KEY, std::move(holder), SAVE_VERSION, false);
    Log::d("END save gd params");
}

// --- Read access ---

bool RemoteGameDesignParamsHolder::HasParam(const std::string& name) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    return r.Find(name) != nullptr;
}

namespace {
// Runs f on the entry under the lock. f returns by value, so callers get a copy that stays valid
// after the lock is gone; an unknown name gives none.
template <class F>
auto Read(const std::string& name, F f) -> std::optional<decltype(f(std::declval<ParamInfo&>()))> {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    const ParamInfo* p = r.Find(name);
    if (p == nullptr) return std::nullopt;
    return f(*p);
}
} // namespace

std::optional<GameDesignValue> RemoteGameDesignParamsHolder::GetValue(const std::string& name) {
    return Read(name, [](const ParamInfo& p) { return p.value; });
}
std::optional<GameDesignValue>
RemoteGameDesignParamsHolder::GetDefaultValue(const std::string& name) {
    return Read(name, [](const ParamInfo& p) { return p.defaultValue; });
}
std::optional<std::string> RemoteGameDesignParamsHolder::GetCategory(const std::string& name) {
    return Read(name, [](const ParamInfo& p) { return p.category; });
}
std::optional<std::string> RemoteGameDesignParamsHolder::GetFolder(const std::string& name) {
    return Read(name, [](const ParamInfo& p) { return p.folder; });
}
std::optional<std::string> RemoteGameDesignParamsHolder::ParamText(const std::string& name) {
    return Read(name, [](const ParamInfo& p) { return p.ToString(); });
}
std::vector<std::string> RemoteGameDesignParamsHolder::Categories() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    return r.categories;
}

} // namespace MarrowgateUtils

// --- The designer's overlay ---

namespace MarrowgateUtils {

std::vector<std::string> RemoteGameDesignParamsHolder::ParamNames() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    std::vector<std::string> names;
    names.reserve(r.values.size());
    for (const auto& [name, info] : r.values) names.push_back(name);
    return names;
}

// Takes a value of the entry's exact kind, without the conversions Coerce makes. The field is not
// written and nothing is saved; the callers do that.
bool RemoteGameDesignParamsHolder::SetValue(const std::string& name, const GameDesignValue& value) {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    ParamInfo* p = r.Find(name);
    if (p == nullptr || p->value.index() != value.index()) return false;
    p->value = value;
    return true;
}

void RemoteGameDesignParamsHolder::ApplyAllValues() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    for (const auto& [name, info] : r.values) info.UpdateValue();
}

void RemoteGameDesignParamsHolder::ResetAllToDefaults() {
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    for (auto& [name, info] : r.values) {
        info.ResetToDefault();
        info.UpdateValue();
    }
}

std::string RemoteGameDesignParamsHolder::ValuesAsJson() {
    struct ToJson {
        nlohmann::ordered_json operator()(float f) const { return f; }
        nlohmann::ordered_json operator()(int32_t i) const { return i; }
        nlohmann::ordered_json operator()(int64_t i) const { return i; }
        nlohmann::ordered_json operator()(const std::string& s) const { return s; }
        nlohmann::ordered_json operator()(double d) const { return d; }
        nlohmann::ordered_json operator()(bool b) const { return b; }
        nlohmann::ordered_json operator()(const engine::Vector2& p) const { return {p.x, p.y}; }
        nlohmann::ordered_json operator()(const engine::Vector3& p) const {
            return {p.x, p.y, p.z};
        }
        // Enumerations and ranges by their text form.
        nlohmann::ordered_json operator()(const GameDesignEnumValue& e) const {
            return GameDesignValueText(GameDesignValue(e));
        }
        nlohmann::ordered_json operator()(const Range& range) const { return range.ToString(); }
    };
    Registry& r = Reg();
    std::lock_guard lock(r.mutex);
    // An ordered object keeps the entries in table order; a plain one would sort them by name.
    nlohmann::ordered_json all = nlohmann::ordered_json::object();
    for (const auto& [name, info] : r.values) all[name] = std::visit(ToJson{}, info.value);
    return all.dump(2);
}

void RemoteGameDesignParamsHolder::OpenGameDesignOverlay(Internal::IGameDesignOverlay& overlay) {
    overlay.SetCallback(this);
    const std::vector<std::string> categories = Categories();
    for (const std::string& category : categories) overlay.AddTab(category);
    if (categories.empty()) {
        overlay.CloseOverlay();
        Log::e("No categories for game design overlays!! (no values?"
               "?)");
        return;
    }
    SetupOverlayTab(overlay, overlay.GetCurrentTab(categories.front()));
}

// Rebuilds the panel from scratch. Names, category and value are fetched in separate locked calls,
// which works because entries are never removed.
void RemoteGameDesignParamsHolder::SetupOverlayTab(Internal::IGameDesignOverlay& overlay,
                                                   const std::string& tab) {
    overlay.ClearTabPanel();
    std::vector<std::string> names = ParamNames();
    // Text order as a reader expects it: letters before case, then the exact bytes.
    const auto folded = [](const std::string& s) {
        std::string out = s;
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    };
    // "armor" comes before "Speed" despite the capital; "Speed" and "speed" fold alike, so the
    // bytes decide and "Speed" goes first. Without that tie-break their order would be
    // unspecified.
    std::sort(names.begin(), names.end(), [&](const std::string& a, const std::string& b) {
        const std::string fa = folded(a), fb = folded(b);
        return fa != fb ? fa < fb : a < b;
    });
    for (const std::string& name : names) {
        if (GetCategory(name) != tab) continue;
        const std::optional<GameDesignValue> value = GetValue(name);
        if (value) overlay.AddInputField(name, *value, GetFolder(name).value_or(""));
    }
}

void RemoteGameDesignParamsHolder::OverlayOnTabChanged(Internal::IGameDesignOverlay& overlay,
                                                       const std::string& tab) {
    SetupOverlayTab(overlay, tab);
}

void RemoteGameDesignParamsHolder::OverlayOnValueUpdate(Internal::IGameDesignOverlay&,
                                                        const std::string& name,
                                                        const GameDesignValue& value) {
    // The field takes it when the values are applied, or at the next start.
    if (SetValue(name, value)) SaveStateToPrefs();
}

// No save here, since each accepted overlay edit was saved by OverlayOnValueUpdate. The fields are
// written before the restart so that the game starts again with the new values.
void RemoteGameDesignParamsHolder::OverlayOnApplyValues(Internal::IGameDesignOverlay& overlay) {
    ApplyAllValues();
    overlay.CloseOverlay();
    Services::GetInstance().RestartGame();
}

void RemoteGameDesignParamsHolder::OverlayOnResetToDefaults(Internal::IGameDesignOverlay& overlay) {
    // The reset has to come before the save: with values equal to defaults, the stream holds no
    // edits and the old ones are gone from storage.
    ResetAllToDefaults();
    SaveStateToPrefs();
    overlay.CloseOverlay();
    Services::GetInstance().RestartGame();
}

void RemoteGameDesignParamsHolder::OverlayOnSendMail(Internal::IGameDesignOverlay&) {
    IMediaShare* share = Services::GetInstance().GetMediaShare();
    // Without a share service the request is dropped silently.
    if (share != nullptr) share->MailJSON(ValuesAsJson());
}

} // namespace MarrowgateUtils
