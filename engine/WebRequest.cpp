/*
 * Runs single HTTP requests on libcurl's multi interface without blocking the caller. Start checks
 * the address and prepares the handles, and each kind of request then sets its own options before
 * handing the easy handle to the multi handle. From there the transfer advances only inside Poll,
 * with Collect appending what arrives to response_. Finish records the outcome and frees the
 * handles, so handles_ may be used only while done_ is false.
 */
#include "engine/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>

namespace engine {

namespace {
// The data has no terminating zero, hence the explicit length. Returning any other count would
// make curl abort the transfer.
size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

// The local static runs curl's global set-up once, on the first request and before its handles are
// made.
void GlobalInit() {
    static const bool once = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)once;
}
} // namespace

// Owns the curl objects of one request. The easy handle leaves the multi handle before either is
// cleaned up, and the header list goes last because curl keeps only a pointer to it.
struct WebRequest::Handles {
    CURLM* multi = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    ~Handles() {
        if (multi != nullptr && easy != nullptr) curl_multi_remove_handle(multi, easy);
        if (easy != nullptr) curl_easy_cleanup(easy);
        if (multi != nullptr) curl_multi_cleanup(multi);
        curl_slist_free_all(headers);
    }
};

std::unique_ptr<WebRequest> WebRequest::Start(const std::string& url) {
    std::unique_ptr<WebRequest> r(new WebRequest());
    // The test is case sensitive. A refused request comes back already done and without handles,
    // which is why the callers check done_ before touching them.
    if (!url.starts_with("http://") && !url.starts_with("https://")) {
        r->Finish("unsupported address");
        return r;
    }
    GlobalInit();
    r->handles_ = std::make_unique<Handles>();
    Handles& h = *r->handles_;
    h.multi = curl_multi_init();
    h.easy = curl_easy_init();
    if (h.multi == nullptr || h.easy == nullptr) {
        r->Finish("could not start the request");
        return r;
    }
    curl_easy_setopt(h.easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h.easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Keeps curl from using signals for its timeouts, which would affect the whole process.
    curl_easy_setopt(h.easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h.easy, CURLOPT_WRITEFUNCTION, &Collect);
    // Curl keeps this pointer. It stays valid when the unique_ptr is passed on, since the request
    // itself does not move.
    curl_easy_setopt(h.easy, CURLOPT_WRITEDATA, &r->response_);
    return r;
}

std::unique_ptr<WebRequest> WebRequest::Post(const std::string& url, const std::string& body,
                                             const std::string& contentType, long timeoutSeconds) {
    std::unique_ptr<WebRequest> r = Start(url);
    if (r->done_) return r;
    // CURLOPT_POSTFIELDS does not copy, so the request keeps its own body, unchanged until the
    // transfer ends.
    r->body_ = body;
    Handles& h = *r->handles_;
    h.headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
    curl_easy_setopt(h.easy, CURLOPT_HTTPHEADER, h.headers);
    curl_easy_setopt(h.easy, CURLOPT_POSTFIELDS, r->body_.c_str());
    // With the size given, a body may contain zero bytes.
    curl_easy_setopt(h.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body_.size()));
    curl_easy_setopt(h.easy, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_multi_add_handle(h.multi, h.easy);
    return r;
}

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url,
                                            const std::vector<std::string>& headers,
                                            long timeoutSeconds) {
    std::unique_ptr<WebRequest> r = Start(url);
    if (r->done_) return r;
    Handles& h = *r->handles_;
    // Appending to a null list starts one, so without extra headers the list stays null and the
    // option is left unset.
    for (const std::string& line : headers) h.headers = curl_slist_append(h.headers, line.c_str());
    if (h.headers != nullptr) curl_easy_setopt(h.easy, CURLOPT_HTTPHEADER, h.headers);
    curl_easy_setopt(h.easy, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(h.easy, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_multi_add_handle(h.multi, h.easy);
    return r;
}

std::unique_ptr<WebRequest> WebRequest::Head(const std::string& url, long timeoutMs) {
    std::unique_ptr<WebRequest> r = Start(url);
    if (r->done_) return r;
    Handles& h = *r->handles_;
    // Leaving out the body turns the request into a HEAD.
    curl_easy_setopt(h.easy, CURLOPT_NOBODY, 1L);
    curl_easy_setopt(h.easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_multi_add_handle(h.multi, h.easy);
    return r;
}

std::unique_ptr<WebRequest> WebRequest::GetRange(const std::string& url, int64_t rangeFrom,
                                                 int64_t rangeTo, long stallMs) {
    std::unique_ptr<WebRequest> r = Start(url);
    if (r->done_) return r;
    Handles& h = *r->handles_;
    // 0 and 99 give "0-99"; 500 and -1 give "500-", which runs to the end.
    const std::string range =
        std::to_string(rangeFrom) + "-" + (rangeTo >= 0 ? std::to_string(rangeTo) : "");
    curl_easy_setopt(h.easy, CURLOPT_RANGE, range.c_str()); // copied by curl
    curl_easy_setopt(h.easy, CURLOPT_CONNECTTIMEOUT_MS, stallMs);
    // A body may take long; only a stall ends it.
    curl_easy_setopt(h.easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
    // Curl counts this in whole seconds: 2500 ms becomes 2. Anything under 2000 ms becomes 1,
    // because 0 would switch the check off.
    curl_easy_setopt(h.easy, CURLOPT_LOW_SPEED_TIME, std::max(1L, stallMs / 1000));
    curl_multi_add_handle(h.multi, h.easy);
    return r;
}

// taken_ marks how far the reader has come, so the front need not be erased on every call. Of 10
// bytes, calls for 4 return 4, 4 and 2; the buffer is then emptied and the mark reset together,
// keeping taken_ within its size.
std::string WebRequest::TakeBody(size_t maxBytes) {
    std::string out = response_.substr(taken_, maxBytes);
    taken_ += out.size();
    if (taken_ == response_.size()) {
        response_.clear();
        taken_ = 0;
    }
    return out;
}

// Defined here because destroying handles_ needs the complete Handles type.
WebRequest::~WebRequest() = default;

// Leaves response_ in place, so the body can still be read once the request is done.
void WebRequest::Finish(const std::string& error) {
    error_ = error;
    done_ = true;
    handles_.reset();
}

bool WebRequest::Poll() {
    if (done_) return true;
    int running = 0;
    if (curl_multi_perform(handles_->multi, &running) != CURLM_OK) {
        Finish("transfer failed");
        return true;
    }
    // Read on every pass, so the status is available while a body is still arriving; it is 0 until
    // a response has come.
    curl_easy_getinfo(handles_->easy, CURLINFO_RESPONSE_CODE, &responseCode_);
    if (running > 0) return false;
    int left = 0;
    CURLcode result = CURLE_OK;
    // curl_multi_perform reports only trouble of the multi handle itself; the transfer's own
    // result comes through this queue.
    while (CURLMsg* msg = curl_multi_info_read(handles_->multi, &left)) {
        if (msg->msg == CURLMSG_DONE) result = msg->data.result;
    }
    if (result != CURLE_OK) {
        Finish(curl_easy_strerror(result));
        return true;
    }
    curl_easy_getinfo(handles_->easy, CURLINFO_RESPONSE_CODE, &responseCode_);
    // These values must be fetched before Finish frees the easy handle.
    curl_off_t length = -1;
    if (curl_easy_getinfo(handles_->easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length) == CURLE_OK)
        contentLength_ = length;
    // A 404 gives "HTTP 404" with its body kept, while any status below 400 counts as success.
    Finish(responseCode_ >= 400 ? "HTTP " + std::to_string(responseCode_) : std::string());
    return true;
}

bool IsSecureAddress(const std::string& url) {
    return url.starts_with("https://") || url.starts_with("http://127.0.0.1:") ||
           url.starts_with("http://127.0.0.1/") || url.starts_with("http://localhost:") ||
           url.starts_with("http://localhost/");
}

} // namespace engine
