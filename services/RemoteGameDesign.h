#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Component.h"
#include "services/GameDesignParam.h"
#include "services/GameDesignStream.h"
#include "services/IGameDesignOverlay.h"
#include "services/IRemoteConfigReceiver.h"

namespace MarrowgateUtils {

class GameMetrics;
class IPersistentStorage;
class Store;

// Names the tunables of the components on its object and below: "go_" + nameOverride + "_" +
// field instead of the object's own name, so copies of one template share their tunables.
class GameDesignParamOverride : public engine::Component {
public:
    std::string nameOverride;

    GameDesignParamOverride() = default;
    // The name is given at creation, since the components below are processed then.
    explicit GameDesignParamOverride(std::string name) : nameOverride(std::move(name)) {}

    // Add it after the components it names.
    void Awake() override;
};

// The game-design parameter registry: every tunable by name with its current and default value,
// fed by the signed defaults resource, the player's saved edits and remote values. Its tables are
// class-wide (registration works before any service exists) and every operation holds one lock,
// since remote values may arrive on a background task.
class RemoteGameDesignParamsHolder final : public IRemoteConfigReceiver,
                                           public Internal::IGameDesignOverlayCallbacks {
public:
    static constexpr const char* SAVED_RESOURCE_NAME = "gamedesign";
    static constexpr const char* SAVE_KEY = "GDPARAMS";
    static constexpr int SAVE_VERSION = 3;
    // Decompressed size of the defaults resource and of the saved edits, at most.
    static constexpr size_t MAX_STREAM_SIZE = 4u << 20;

    // The saved edits record: Base64 of the item stream.
    struct StringHolder {
        static constexpr const char* RECORD_NAME = "StringHolder";
        std::string str;
        template <class V>
        void Visit(V& v) {
            v("str", str);
        }
    };

    // What a saved item stands for when it is not written as it is: vectors go through holders.
    struct ISaveHolder {
        virtual ~ISaveHolder() = default;
        virtual GameDesignValue GetValue() const = 0;
    };
    struct Vector2Holder final : ISaveHolder {
        float x = 0, y = 0;
        Vector2Holder(float x, float y) : x(x), y(y) {}
        explicit Vector2Holder(const engine::Vector2& v) : x(v.x), y(v.y) {}
        GameDesignValue GetValue() const override { return engine::Vector2(x, y); }
    };
    struct Vector3Holder final : ISaveHolder {
        float x = 0, y = 0, z = 0;
        Vector3Holder(float x, float y, float z) : x(x), y(y), z(z) {}
        explicit Vector3Holder(const engine::Vector3& v) : x(v.x), y(v.y), z(v.z) {}
        GameDesignValue GetValue() const override { return engine::Vector3(x, y, z); }
    };

    RemoteGameDesignParamsHolder(GameMetrics* metrics, Store* store)
        : metrics_(metrics), store_(store) {}

    // path[idx] names the tunable; value is the remote member's JSON text (text that is not JSON
    // is taken as a plain text). False only for an unknown name.
    bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                               const std::string& value) override;
    // The same with the value as the JSON reader gives it.
    bool UpdateParamFromRemoteJson(const std::vector<std::string>& path, size_t idx,
                                   const nlohmann::json& value);
    // Back to the default; the field is not written. Save the edits afterwards.
    void ResetValue(const std::string& name);

    // Start-up steps 9 and 10, and the save of the edits (into the hub's storage).
    void LoadDefaultValesFromResouce();
    void LoadStateFromStorage();
    void SaveStateToPrefs();
    void LoadStateFromStorage(IPersistentStorage& storage);
    void SaveStateToPrefs(IPersistentStorage& storage);

    // The streams' content, uncompressed (the resource) or decoded (the edits). False when an
    // item does not decode or the stream ends early; what was read before stays applied.
    static bool LoadDefaults(std::string_view bytes);
    static bool ApplySavedEdits(std::string_view bytes);
    static std::string SavedEditsBytes();

    // One defaults record, and the end of the stream (the designers' tool writes these).
    static void SaveParamToStream(Internal::GameDesignItemWriter& out, std::string_view category,
                                  std::string_view folder, std::string_view name,
                                  const GameDesignValue& value) {
        out.WriteText(category);
        out.WriteText(folder);
        out.WriteText(name);
        out.WriteValue(value);
    }
    static void SaveParamToStreamEnd(Internal::GameDesignItemWriter& out) { out.WriteText(""); }

    // Registration and naming.
    static void RegisterStaticParam(const char* cls, const GameDesignField& field);
    static void RegisterInstanceParam(void* self, engine::Component& owner,
                                      const std::string& cacheKey, const GameDesignField& field);
    static std::string GetStaticParamName(std::string_view cls, std::string_view field);
    static std::string GetInstanceParamName(const engine::Component& owner, std::string_view field);
    static std::string GetInstanceName(const engine::Component& owner);
    static std::string InstanceParamKey(const engine::Component& owner,
                                        std::string_view fullClassName);
    static GameDesignParamOverride* locateParamOverride(const engine::Component& owner);

    // A remote value converted to the kind of `current`; none when it does not convert.
    static std::optional<GameDesignValue> ConvertRemoteValue(const GameDesignValue& current,
                                                             const nlohmann::json& value);

    // Read access for the overlay, logs and tests.
    static bool HasParam(const std::string& name);
    static std::optional<GameDesignValue> GetValue(const std::string& name);
    static std::optional<GameDesignValue> GetDefaultValue(const std::string& name);
    static std::optional<std::string> GetCategory(const std::string& name);
    static std::optional<std::string> GetFolder(const std::string& name);
    // "<ParamInfo cls=… field=… category=… value=… defaultValue=…>"
    static std::optional<std::string> ParamText(const std::string& name);
    static std::vector<std::string> Categories();
    // Every tunable's name, in the order they were added.
    static std::vector<std::string> ParamNames();
    // Sets a tunable's value without writing it into its field; false when there is none.
    static bool SetValue(const std::string& name, const GameDesignValue& value);
    // Writes every tunable's value into its field.
    static void ApplyAllValues();
    // Every tunable back to its default, written into its field.
    static void ResetAllToDefaults();
    // Every tunable's value as one JSON object, member by name.
    static std::string ValuesAsJson();

    // --- The designer's overlay ---
    void OpenGameDesignOverlay(Internal::IGameDesignOverlay& overlay);
    void OverlayOnTabChanged(Internal::IGameDesignOverlay& overlay,
                             const std::string& tab) override;
    void OverlayOnValueUpdate(Internal::IGameDesignOverlay& overlay, const std::string& name,
                              const GameDesignValue& value) override;
    void OverlayOnApplyValues(Internal::IGameDesignOverlay& overlay) override;
    void OverlayOnResetToDefaults(Internal::IGameDesignOverlay& overlay) override;
    void OverlayOnSendMail(Internal::IGameDesignOverlay& overlay) override;
    void OverlayOnSendIssue(Internal::IGameDesignOverlay&) override {}

private:
    void SetupOverlayTab(Internal::IGameDesignOverlay& overlay, const std::string& tab);

    [[maybe_unused]] GameMetrics* metrics_;
    [[maybe_unused]] Store* store_;
};

// The entry points game classes call to give their tunables their values.
class RemoteGameDesign {
public:
    // Registers T's static tunables in declaration order and writes each one's value into it;
    // call it once T's statics hold their initial values.
    template <class T>
    static void ProcessStaticParams() {
        for (const GameDesignField& f : T::GameDesignFields())
            if (f.isStatic)
                RemoteGameDesignParamsHolder::RegisterStaticParam(T::GAME_DESIGN_CLASS, f);
    }
    // Gives a component's instance tunables their values: from the cache when a component of its
    // class under the same name was processed before, otherwise by registering them.
    template <class T>
    static void ProcessInstanceParams(T& component) {
        Internal::ProcessComponentAs<T>(component);
    }
    // The same by the component's dynamic type; components without tunables are skipped.
    static void ProcessInstanceParams(engine::Component& component);
};

} // namespace MarrowgateUtils
