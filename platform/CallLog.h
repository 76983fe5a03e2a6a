#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace platform {

// The fakes' record of the calls they got, one line each: "Method(arg, arg)", texts quoted, so
// a test can compare argument order and types at a glance.
class CallLog {
public:
    const std::vector<std::string>& calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

protected:
    template <class... A>
    void Record(const char* method, const A&... args) const {
        std::ostringstream out;
        out << method << '(';
        [[maybe_unused]] const char* sep = "";
        ((out << sep << Show(args), sep = ", "), ...);
        out << ')';
        calls_.push_back(out.str());
    }

private:
    static std::string Show(const std::string& s) { return '"' + s + '"'; }
    static std::string Show(const char* s) { return Show(std::string(s)); }
    static std::string Show(bool b) { return b ? "true" : "false"; }
    template <class T>
    static std::string Show(const T& v) {
        std::ostringstream o;
        o << v;
        return o.str();
    }

    // Queries are recorded too; the log is the test's view, not the fake's state.
    mutable std::vector<std::string> calls_;
};

} // namespace platform
