#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <variant>

#include "engine/Component.h"
#include "engine/Math.h"
#include "services/Range.h"

namespace MarrowgateUtils {

// Marks a field as a game-design tunable. Category and folder group it in the editing overlay;
// the registry upper-cases both.
struct GameDesignParamAttribute {
    const char* Category = "";
    const char* Folder = "";
    const char* Help = "";
};

// An enumeration the tunables may hold: its name and its members, so remote texts and stored
// items can be checked against it.
struct GameDesignEnumInfo {
    std::string_view name;
    std::span<const std::pair<std::string_view, int32_t>> members;

    const std::pair<std::string_view, int32_t>* FindMember(std::string_view member) const;
    bool HasValue(int32_t v) const;
};

struct GameDesignEnumValue {
    const GameDesignEnumInfo* type = nullptr;
    int32_t value = 0;
    bool operator==(const GameDesignEnumValue& o) const {
        return value == o.value && type != nullptr && o.type != nullptr &&
               type->name == o.type->name;
    }
};

// Every kind a tunable may hold; the variant's index is the kind.
using GameDesignValue =
    std::variant<float, int32_t, int64_t, std::string, double, GameDesignEnumValue, bool,
                 engine::Vector2, engine::Vector3, Range>;

// The enumerations known to the registry, looked up by name when stored items are read. Only
// enumerations declared with GAME_DESIGN_ENUM are ever accepted.
const GameDesignEnumInfo* FindGameDesignEnum(std::string_view name);
bool DeclareGameDesignEnum(const GameDesignEnumInfo& info);

// Text form used in logs and in the ParamInfo text.
std::string GameDesignValueText(const GameDesignValue& v);

// One tunable field as its class offers it to the registry: name, kind, marker and access.
// Instance accessors take the owner object (the exact class that declared the table); static
// ones ignore it.
struct GameDesignField {
    const char* name;
    GameDesignParamAttribute marker;
    bool isStatic;
    size_t kind; // GameDesignValue index
    GameDesignValue (*get)(const void* owner);
    void (*set)(void* owner, const GameDesignValue& v);
};

namespace Internal {

template <class T>
struct GdStorage {
    using type = T;
    static T Load(const T& v) { return v; }
    static void Store(T& dst, T v) { dst = std::move(v); }
};
template <class T>
struct GdStorage<std::atomic<T>> {
    using type = T;
    static T Load(const std::atomic<T>& v) { return v.load(); }
    static void Store(std::atomic<T>& dst, T v) { dst.store(v); }
};

template <class T>
GameDesignValue ToGdValue(const T& v) {
    if constexpr (std::is_enum_v<T>)
        return GameDesignEnumValue{&GameDesignEnumOf(T{}), static_cast<int32_t>(v)};
    else
        return GameDesignValue(std::in_place_type<T>, v);
}

// False when the value is of another kind than the field.
template <class T>
bool FromGdValue(const GameDesignValue& v, T& out) {
    if constexpr (std::is_enum_v<T>) {
        const auto* e = std::get_if<GameDesignEnumValue>(&v);
        if (e == nullptr || e->type == nullptr || e->type->name != GameDesignEnumOf(T{}).name)
            return false;
        out = static_cast<T>(e->value);
        return true;
    } else {
        const auto* p = std::get_if<T>(&v);
        if (p == nullptr) return false;
        out = *p;
        return true;
    }
}

template <class T>
size_t GdKind() {
    using V = std::conditional_t<std::is_enum_v<T>, GameDesignEnumValue, T>;
    return GameDesignValue(std::in_place_type<V>).index();
}

// Self is the declaring class, which the owner pointer points to; the member may be inherited.
template <class Self, auto Member>
struct MemberOf;
template <class Self, class C, class F, F C::*Member>
struct MemberOf<Self, Member> {
    using S = GdStorage<F>;
    using T = typename S::type;
    static GameDesignValue Get(const void* o) {
        const C& owner = *static_cast<const Self*>(o);
        return ToGdValue<T>(S::Load(owner.*Member));
    }
    static void Set(void* o, const GameDesignValue& v) {
        C& owner = *static_cast<Self*>(o);
        T t{};
        if (FromGdValue(v, t)) S::Store(owner.*Member, std::move(t));
    }
};

template <auto Static>
struct StaticOf;
template <class F, F* Static>
struct StaticOf<Static> {
    using S = GdStorage<F>;
    using T = typename S::type;
    static GameDesignValue Get(const void*) { return ToGdValue<T>(S::Load(*Static)); }
    static void Set(void*, const GameDesignValue& v) {
        T t{};
        if (FromGdValue(v, t)) S::Store(*Static, std::move(t));
    }
};

// A class-wide value behind a getter and a setter (for storage that must stay private to its
// file, such as the log level read from every thread).
template <auto Getter, auto Setter>
struct PropertyOf {
    using T = std::remove_cvref_t<decltype(Getter())>;
    static GameDesignValue Get(const void*) { return ToGdValue<T>(Getter()); }
    static void Set(void*, const GameDesignValue& v) {
        T t{};
        if (FromGdValue(v, t)) Setter(t);
    }
};

template <class A>
GameDesignField MakeField(const char* name, GameDesignParamAttribute m, bool isStatic) {
    return GameDesignField{name, m, isStatic, GdKind<typename A::T>(), &A::Get, &A::Set};
}

// Gives a component's instance tunables their values (the registry's side, RemoteGameDesign.cpp).
void ProcessInstanceFields(void* self, engine::Component& component, std::string_view fullClassName,
                           std::span<const GameDesignField> fields);

// Components with tunables are known by their dynamic type, so an override can process every
// component below it without knowing their classes.
using GameDesignComponentProcessor = void (*)(engine::Component&);
bool DeclareGameDesignComponent(const std::type_info& type, GameDesignComponentProcessor process);

template <class T>
concept HasGameDesignNamespace = requires {
    T::GAME_DESIGN_NAMESPACE;
};

// The class's name as the instance cache keys it: namespace included.
template <class T>
std::string GameDesignFullName() {
    if constexpr (HasGameDesignNamespace<T>)
        return std::string(T::GAME_DESIGN_NAMESPACE) + "." + T::GAME_DESIGN_CLASS;
    else
        return T::GAME_DESIGN_CLASS;
}

template <class T>
void ProcessComponentAs(engine::Component& c) {
    ProcessInstanceFields(static_cast<T*>(&c), c, GameDesignFullName<T>(), T::GameDesignFields());
}

template <class T>
bool DeclareGameDesignClass() {
    if constexpr (std::is_base_of_v<engine::Component, T>)
        return DeclareGameDesignComponent(typeid(T), &ProcessComponentAs<T>);
    else
        return true;
}

} // namespace Internal

} // namespace MarrowgateUtils

// Declares a class's tunables, one line each, in declaration order:
//   GAME_DESIGN_PARAMS(Weapon,
//       GD_FIELD(stamina, "DEFEND", ""),
//       GD_STATIC(maxShots, "DEFEND", ""));
// Instance fields take values through RemoteGameDesign::ProcessInstanceParams, static ones through
// ProcessStaticParams when the class is first used. A class of a namespace also writes
//   static constexpr const char* GAME_DESIGN_NAMESPACE = "MarrowgateUtils";
#define GAME_DESIGN_PARAMS(Class, ...)                                                             \
    static std::span<const ::MarrowgateUtils::GameDesignField> GameDesignFields() {                \
        using Self = Class;                                                                        \
        static const ::MarrowgateUtils::GameDesignField fields[] = {__VA_ARGS__};                  \
        return fields;                                                                             \
    }                                                                                              \
    static constexpr const char* GAME_DESIGN_CLASS = #Class;                                       \
    static inline const bool gameDesignDeclared_ =                                                 \
        ::MarrowgateUtils::Internal::DeclareGameDesignClass<Class>()

#define GD_FIELD(field, category, folder)                                                          \
    ::MarrowgateUtils::Internal::MakeField<                                                        \
        ::MarrowgateUtils::Internal::MemberOf<Self, &Self::field>>(#field, {category, folder},     \
                                                                   false)
#define GD_STATIC(field, category, folder)                                                         \
    ::MarrowgateUtils::Internal::MakeField<::MarrowgateUtils::Internal::StaticOf<&Self::field>>(   \
        #field, {category, folder}, true)
#define GD_STATIC_PROPERTY(name, getter, setter, category, folder)                                 \
    ::MarrowgateUtils::Internal::MakeField<                                                        \
        ::MarrowgateUtils::Internal::PropertyOf<&Self::getter, &Self::setter>>(                    \
        #name, {category, folder}, true)

// Makes an enumeration a tunable kind, beside the enumeration: GAME_DESIGN_ENUM at namespace
// scope, GAME_DESIGN_NESTED_ENUM inside the class that holds it.
//   GAME_DESIGN_ENUM(AvatarRarity, "AvatarRarity", {"COMMON", 0}, {"RARE", 1});
#define GD_ENUM_INFO_BODY(enumName, ...)                                                           \
    {                                                                                              \
        static constexpr std::pair<std::string_view, int32_t> members[] = {__VA_ARGS__};           \
        static const ::MarrowgateUtils::GameDesignEnumInfo info{enumName, members};                \
        return info;                                                                               \
    }
#define GAME_DESIGN_ENUM(Enum, enumName, ...)                                                      \
    inline const ::MarrowgateUtils::GameDesignEnumInfo& GameDesignEnumOf(Enum)                     \
        GD_ENUM_INFO_BODY(enumName, __VA_ARGS__) inline const bool gameDesignEnumDeclared##Enum =  \
            ::MarrowgateUtils::DeclareGameDesignEnum(GameDesignEnumOf(Enum{}))
#define GAME_DESIGN_NESTED_ENUM(Enum, enumName, ...)                                               \
    friend const ::MarrowgateUtils::GameDesignEnumInfo& GameDesignEnumOf(Enum) GD_ENUM_INFO_BODY(  \
        enumName, __VA_ARGS__) static inline const bool gameDesignEnumDeclared##Enum##_ =          \
        ::MarrowgateUtils::DeclareGameDesignEnum(GameDesignEnumOf(Enum{}))
