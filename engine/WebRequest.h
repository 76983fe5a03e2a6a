#pragma once

#include <cstdint>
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
    // A HEAD request; `contentLength` answers once it is done. Gives up after `timeoutMs`.
    static std::unique_ptr<WebRequest> Head(const std::string& url, long timeoutMs);
    // A GET of the bytes from `rangeFrom` to `rangeTo` (both included; a negative `rangeTo`: to
    // the end). The body arrives bit by bit and is taken
    // with TakeBody while the request runs. A server that sends nothing for `stallMs` (before
    // or during the body) ends the request with an error, so a silent server never hangs it.
    static std::unique_ptr<WebRequest> GetRange(const std::string& url, int64_t rangeFrom,
                                                int64_t rangeTo, long stallMs);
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
    // The Content-Length the server announced; -1 when it gave none.
    int64_t contentLength() const { return contentLength_; }
    // Up to `maxBytes` of the body received so far, taken out of the request.
    std::string TakeBody(size_t maxBytes);
    bool HasBody() const { return taken_ < response_.size(); }

private:
    WebRequest() = default;
    static std::unique_ptr<WebRequest> Start(const std::string& url);
    bool Poll();
    void Finish(const std::string& error);

    struct Handles;
    std::unique_ptr<Handles> handles_;
    std::string body_;
    std::string response_;
    std::string error_;
    size_t taken_ = 0;
    int64_t contentLength_ = -1;
    long responseCode_ = 0;
    bool done_ = false;
};

// Whether a service may be reached at `url`: https, or plain http on this machine's loopback
// (the local services the tests start).
bool IsSecureAddress(const std::string& url);

} // namespace engine
