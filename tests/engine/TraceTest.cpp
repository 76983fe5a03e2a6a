#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/Trace.h"
#include "tests/support/TempDir.h"

using engine::Trace;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Each line is the frame, the time and the event, then the event's fields in their order, as
// one compact JSON object; a field that names one of the line's own keys takes its place.
TEST(TraceTest, EachLineIsTheEventAndItsFieldsInOrder) {
    struct Case {
        const char* event;
        Trace::Fields fields;
        const char* line;
    };
    const Case cases[] = {
        {"Start", Trace::Fields::object(), R"({"frame":0,"time":0.0,"event":"Start"})"},
        {"Mixed",
         {{"n", -3},
          {"x", 0.1f},
          {"big", 4294967296LL},
          {"name", "a\"b\n\\"},
          {"ok", true},
          {"none", nullptr},
          {"list", {1, 2.5, "c"}},
          {"obj", {{"z", 1}, {"a", Trace::Fields::array()}}}},
         R"({"frame":0,"time":0.0,"event":"Mixed","n":-3,"x":0.10000000149011612,)"
         R"("big":4294967296,"name":"a\"b\n\\","ok":true,"none":null,"list":[1,2.5,"c"],)"
         R"("obj":{"z":1,"a":[]}})"},
        {"Quote\"d \xc3\xa9\t",
         {{"ke\"y\x01", "v\xc3\xa9"}},
         R"({"frame":0,"time":0.0,"event":"Quote\"d )"
         "\xc3\xa9"
         R"(\t","ke\"y\u0001":"v)"
         "\xc3\xa9"
         R"("})"},
        {"Named",
         {{"time", 5}, {"k", 1}, {"event", "other"}},
         R"({"frame":0,"time":5,"event":"other","k":1})"},
        {"NotAnObject", {1, 2, 3}, R"({"frame":0,"time":0.0,"event":"NotAnObject"})"},
    };
    TempDir dir{"trace-test"};
    const std::string path = dir.File("trace.jsonl");
    ASSERT_TRUE(Trace::Open(path));
    std::string expected;
    for (const Case& c : cases) {
        Trace::Emit(c.event, c.fields);
        expected += c.line;
        expected += '\n';
        // Every line is in the file once Emit returns: a run killed now keeps it.
        EXPECT_EQ(ReadAll(path), expected) << c.event;
    }
    EXPECT_EQ(Trace::linesWritten(), static_cast<long>(std::size(cases)));
    EXPECT_TRUE(Trace::Close());
}
