#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"

// Scene objects looked up by editor-given keys.
class ObjectIndexer : public engine::Component {
public:
    struct ObjectEntry {
        std::string key;
        engine::Ref<engine::Object> value;
    };

    std::vector<ObjectEntry> objectEntries;

    // The first entry's value with exactly that key; none (logged) when there is none.
    engine::Object* GetValue(std::string_view key) const;
    std::vector<engine::Object*> GetValuesContaining(std::string_view key) const;
};
