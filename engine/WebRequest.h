#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Routine.h"

namespace engine {

// One HTTP request, advanced without blocking each time a routine checks on it, so the main
// thread never waits for the network. Await it (`co_await *request`) until it is done.
class WebRequest final : public CustomYieldInstruction {
public:
    // A POST of `body`; the request gives up after `timeoutSeconds`. Only http and https
    // addresses are taken; anything else ends at once with an error.
    static std::unique_ptr<WebRequest> Post(const std::string& url, const std::string& body,
                                            const std::string& contentType, long timeoutSeconds);
    // A GET with extra header lines ("Name: value").
    static std::unique_ptr<WebRequest>
    Get(const std::string& url, const std::vector<std::string>& headers, long timeoutSeconds);
    ~WebRequest() override;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    bool keepWaiting() override { return !Poll(); }
    bool isDone() { return Poll(); }
    // Empty on success; a transport failure or an HTTP status of 400 and above otherwise.
    const std::string& error() const { return error_; }
    long responseCode() const { return responseCode_; }
    const std::string& text() const { return response_; }

private:
    WebRequest() = default;
    // Sets the transfer up for the caller to finish and add; a request that has already ended
    // with its error when `url` is not taken or the transfer can't be made.
    static std::unique_ptr<WebRequest> Start(const std::string& url, long timeoutSeconds);
    bool Poll();
    void Finish(const std::string& error);

    struct Handles;
    std::unique_ptr<Handles> handles_;
    std::string body_;
    std::string response_;
    std::string error_;
    long responseCode_ = 0;
    bool done_ = false;
};

} // namespace engine
