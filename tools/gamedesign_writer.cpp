// Build step: turns the designers' defaults source into the signed "gamedesign" resource, the
// item stream the game reads at start-up, gzipped, with its companion "<name>_i" holding the
// HMAC-SHA256 of the gzipped bytes under the resource key.
//   gamedesign_writer <source .json> <output file>
// The source is {"params": [{"category", "folder", "name", "kind", "value"[, "enum"]}, ...]}.
// The key is the build's own (BuildKeys.h), so it never shows on a command line or in a log.
#include <cstdio>
#include <fstream>
#include <list>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "services/RemoteGameDesign.h"
#include "tools/SignedResource.h"

using namespace MarrowgateUtils;
using nlohmann::json;

namespace {

float F(const json& v) { return v.get<float>(); }
bool Floats(const json& v, size_t n) {
    if (!v.is_array() || v.size() != n) return false;
    for (const json& e : v)
        if (!e.is_number()) return false;
    return true;
}

// Enumerations are written by name; the game checks the name and the member when it reads.
struct EnumNames {
    std::list<std::string> names;
    std::list<GameDesignEnumInfo> infos;
    const GameDesignEnumInfo* Get(const std::string& name) {
        for (const GameDesignEnumInfo& i : infos)
            if (i.name == name) return &i;
        names.push_back(name);
        infos.push_back(GameDesignEnumInfo{names.back(), {}});
        return &infos.back();
    }
};

// False when the entry does not hold a value of its kind.
bool ToValue(const json& p, EnumNames& enums, GameDesignValue& out) {
    const std::string kind = p.value("kind", "");
    if (!p.contains("value")) return false;
    const json& v = p["value"];
    if (kind == "float" && v.is_number()) {
        out = F(v);
    } else if (kind == "double" && v.is_number()) {
        out = v.get<double>();
    } else if (kind == "int" && v.is_number_integer()) {
        out = v.get<int32_t>();
    } else if (kind == "long" && v.is_number_integer()) {
        out = v.get<int64_t>();
    } else if (kind == "text" && v.is_string()) {
        out = v.get<std::string>();
    } else if (kind == "bool" && v.is_boolean()) {
        out = v.get<bool>();
    } else if (kind == "enum" && v.is_number_integer() && p.contains("enum") &&
               p["enum"].is_string()) {
        out = GameDesignEnumValue{enums.Get(p["enum"].get<std::string>()), v.get<int32_t>()};
    } else if (kind == "vector2" && Floats(v, 2)) {
        out = engine::Vector2(F(v[0]), F(v[1]));
    } else if (kind == "vector3" && Floats(v, 3)) {
        out = engine::Vector3(F(v[0]), F(v[1]), F(v[2]));
    } else if (kind == "range" && Floats(v, 2)) {
        out = Range(F(v[0]), F(v[1]));
    } else {
        return false;
    }
    return true;
}

bool Text(const json& p, const char* key, std::string& out) {
    if (!p.contains(key) || !p[key].is_string()) return false;
    out = p[key].get<std::string>();
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gamedesign_writer <source .json> <output>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "gamedesign_writer: can't read %s\n", argv[1]);
        return 1;
    }
    std::stringstream text;
    text << in.rdbuf();
    const json source = json::parse(text.str(), nullptr, false);
    if (!source.is_object() || !source.contains("params") || !source["params"].is_array()) {
        std::fprintf(stderr, "gamedesign_writer: %s has no \"params\" list\n", argv[1]);
        return 1;
    }
    EnumNames enums;
    Internal::GameDesignItemWriter stream;
    size_t i = 0;
    for (const json& p : source["params"]) {
        std::string category, folder, name;
        GameDesignValue value;
        // An empty category would end the stream early, an empty name names nothing.
        if (!p.is_object() || !Text(p, "category", category) || !Text(p, "folder", folder) ||
            !Text(p, "name", name) || category.empty() || name.empty() ||
            !ToValue(p, enums, value)) {
            std::fprintf(stderr, "gamedesign_writer: entry %zu of %s is malformed\n", i, argv[1]);
            return 1;
        }
        RemoteGameDesignParamsHolder::SaveParamToStream(stream, category, folder, name, value);
        ++i;
    }
    RemoteGameDesignParamsHolder::SaveParamToStreamEnd(stream);

    return WriteSignedResource(stream.bytes(), argv[2], "gamedesign_writer") ? 0 : 1;
}
