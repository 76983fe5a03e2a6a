#include "engine/WebRequest.h"

#include <curl/curl.h>

namespace engine {

namespace {
size_t Collect(char* data, size_t size, size_t count, void* target) {
    static_cast<std::string*>(target)->append(data, size * count);
    return size * count;
}

void GlobalInit() {
    static const bool once = [] { return curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK; }();
    (void)once;
}
} // namespace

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

std::unique_ptr<WebRequest> WebRequest::Start(const std::string& url, long timeoutSeconds) {
    std::unique_ptr<WebRequest> r(new WebRequest());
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
    curl_easy_setopt(h.easy, CURLOPT_TIMEOUT, timeoutSeconds);
    curl_easy_setopt(h.easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h.easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(h.easy, CURLOPT_WRITEDATA, &r->response_);
    return r;
}

std::unique_ptr<WebRequest> WebRequest::Post(const std::string& url, const std::string& body,
                                             const std::string& contentType, long timeoutSeconds) {
    std::unique_ptr<WebRequest> r = Start(url, timeoutSeconds);
    if (r->done_) return r;
    Handles& h = *r->handles_;
    r->body_ = body;
    h.headers = curl_slist_append(nullptr, ("Content-Type: " + contentType).c_str());
    curl_easy_setopt(h.easy, CURLOPT_HTTPHEADER, h.headers);
    curl_easy_setopt(h.easy, CURLOPT_POSTFIELDS, r->body_.c_str());
    curl_easy_setopt(h.easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(r->body_.size()));
    curl_multi_add_handle(h.multi, h.easy);
    return r;
}

std::unique_ptr<WebRequest> WebRequest::Get(const std::string& url,
                                            const std::vector<std::string>& headers,
                                            long timeoutSeconds) {
    std::unique_ptr<WebRequest> r = Start(url, timeoutSeconds);
    if (r->done_) return r;
    Handles& h = *r->handles_;
    for (const std::string& line : headers) h.headers = curl_slist_append(h.headers, line.c_str());
    if (h.headers != nullptr) curl_easy_setopt(h.easy, CURLOPT_HTTPHEADER, h.headers);
    curl_easy_setopt(h.easy, CURLOPT_HTTPGET, 1L);
    curl_multi_add_handle(h.multi, h.easy);
    return r;
}

WebRequest::~WebRequest() = default;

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
    if (running > 0) return false;
    int left = 0;
    CURLcode result = CURLE_OK;
    while (CURLMsg* msg = curl_multi_info_read(handles_->multi, &left)) {
        if (msg->msg == CURLMSG_DONE) result = msg->data.result;
    }
    if (result != CURLE_OK) {
        Finish(curl_easy_strerror(result));
        return true;
    }
    curl_easy_getinfo(handles_->easy, CURLINFO_RESPONSE_CODE, &responseCode_);
    Finish(responseCode_ >= 400 ? "HTTP " + std::to_string(responseCode_) : std::string());
    return true;
}

} // namespace engine
