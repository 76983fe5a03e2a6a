/*
 * Runs the bundle manager and the one-request download against a small HTTP server on its own
 * thread, and checks what is requested, what is cached and how a load fails. Rig prepares the
 * cache folder and the files; Begin publishes the manifest, starts the server and waits for the
 * manifest to load. A test then asks for a bundle and steps the engine until the load is done. The
 * server's list of requests shows whether a download was resumed, skipped or tried again.
 */
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/Application.h"
#include "engine/AssetBundle.h"
#include "engine/Engine.h"
#include "services/AssetBundleManager.h"
#include "services/Crypto.h"

namespace {

using namespace AssetBundles;
namespace fs = std::filesystem;

// A bundle server on the loopback interface: HEAD gives a file's length, GET honours
// "Range: bytes=N-". It writes down every request and can misbehave as a test asks.
class BundleServer {
public:
    struct Request {
        std::string method;
        std::string path;
        // The text after "bytes=", or empty if the request had no such header.
        std::string range;
    };
    std::map<std::string, std::string> files;
    // The next GET of this path sends this many body bytes and drops the connection.
    std::string cutPath;
    size_t cutAfter = 0;
    // Tests switch this flag and the next while the server thread runs, so they are atomic, unlike
    // the files, which are fixed before Start.
    std::atomic<bool> silent{false};   // never answers
    std::atomic<bool> zeroSize{false}; // announces every file as empty

    BundleServer() {
        listen_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        // The port stays 0, so the system picks a free one and getsockname reads it back. Test
        // runs side by side therefore do not clash.
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listen_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(listen_, 16);
        socklen_t len = sizeof addr;
        getsockname(listen_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    // Called once the files are in place; they are not changed while it serves.
    void Start() {
        thread_ = std::thread([this] { Serve(); });
    }
    ~BundleServer() {
        // Wakes the thread out of its blocking accept, so that Serve returns and the join can
        // finish. The held connections are closed only after the join, because the thread adds to
        // that list without a lock.
        shutdown(listen_, SHUT_RDWR);
        close(listen_);
        if (thread_.joinable()) thread_.join();
        for (int c : held_) close(c);
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/b"; }
    std::vector<Request> Requests() {
        // Returns a copy, so callers can walk through it without the lock while the thread goes on
        // adding requests.
        std::lock_guard lock(mutex_);
        return requests_;
    }
    size_t Count(const std::string& method, const std::string& path) {
        size_t n = 0;
        // Each match adds 1. The path is given without the /b/ that Url puts in front of bundle
        // names.
        for (const Request& r : Requests()) n += r.method == method && r.path == "/b/" + path;
        return n;
    }

private:
    void Serve() {
        for (;;) {
            const int c = accept(listen_, nullptr, nullptr);
            if (c < 0) return;
            std::string head;
            char buf[2048];
            // The request may arrive in pieces, so it reads on until the blank line that ends the
            // headers.
            while (head.find("\r\n\r\n") == std::string::npos) {
                const ssize_t n = recv(c, buf, sizeof buf, 0);
                if (n <= 0) break;
                head.append(buf, static_cast<size_t>(n));
            }
            // A client that gives up before its request is whole (a time-out) is just let go.
            if (head.find("\r\n\r\n") == std::string::npos) {
                close(c);
                continue;
            }
            Request r;
            r.method = head.substr(0, head.find(' '));
            const size_t pathAt = r.method.size() + 1;
            // Takes the text between the first two spaces: in "GET /b/scenery HTTP/1.1" it starts
            // at 4 and gives "/b/scenery".
            r.path = head.substr(pathAt, head.find(' ', pathAt) - pathAt);
            // The 13 is the length of "Range: bytes=", so "Range: bytes=1000-3100" leaves
            // "1000-3100".
            if (const size_t at = head.find("Range: bytes="); at != std::string::npos)
                r.range = head.substr(at + 13, head.find("\r\n", at) - at - 13);
            {
                // Noted before the server decides whether to answer, so requests left unanswered
                // are counted too.
                std::lock_guard lock(mutex_);
                requests_.push_back(r);
            }
            if (silent) {
                // The connection stays open, since closing it would end the client's wait at once
                // instead of letting it time out.
                held_.push_back(c);
                continue;
            }
            Answer(c, r);
            close(c);
        }
    }
    void Answer(int c, const Request& r) {
        // Names are looked up in the map and never on disk, so one that is not there simply gets a
        // 404.
        const auto file = r.path.starts_with("/b/") ? files.find(r.path.substr(3)) : files.end();
        if (file == files.end()) {
            Send(c, "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
            return;
        }
        const std::string& body = file->second;
        if (r.method == "HEAD") {
            Send(c, "HTTP/1.1 200 OK\r\nContent-Length: " +
                        std::to_string(zeroSize ? 0 : body.size()) + "\r\n\r\n");
            return;
        }
        // Reading stops at the dash, so "1000-3100" gives 1000. The end of the range is not used:
        // the reply runs to the end of the file.
        const size_t from = r.range.empty() ? 0 : std::stoul(r.range);
        // A start past the end gives an empty body, where substr alone would throw.
        std::string part = body.substr(std::min(from, body.size()));
        std::string status = from > 0 ? "206 Partial Content" : "200 OK";
        // Taken before the cut below, so the client is promised the full length and can tell that
        // the body broke off early.
        const std::string length = std::to_string(part.size());
        {
            std::lock_guard lock(mutex_);
            if (!cutPath.empty() && r.path == "/b/" + cutPath) {
                part.resize(cutAfter);
                // The cut happens once, so the next request for the same file gets all that it
                // asks for.
                cutPath.clear();
            }
        }
        Send(c, "HTTP/1.1 " + status + "\r\nContent-Length: " + length + "\r\n\r\n" + part);
    }
    static void Send(int c, const std::string& text) {
        // Without MSG_NOSIGNAL, writing to a connection the client has already dropped would raise
        // SIGPIPE and end the whole test program.
        send(c, text.data(), text.size(), MSG_NOSIGNAL);
    }

    int listen_ = -1;
    uint16_t port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Request> requests_;
    std::vector<int> held_;
};

std::string TextBundle(const std::string& asset, const std::string& text) {
    return engine::AssetBundle::Pack({{"TextAsset", asset, text}});
}

// A fresh cache folder, bundle server and engine. "scenery" needs the textures, which come in a
// high and a low variant.
struct Rig {
    engine::Engine engine;
    BundleServer server;
    fs::path dir;
    std::string manifestText;

    explicit Rig(const std::string& name) {
        // The process id and the test's name keep runs apart. A folder left from before is
        // removed, so that no cached bundle can hide a request.
        dir = fs::temp_directory_path() / ("bundles-" + std::to_string(getpid()) + "-" + name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        engine::Application::SetPersistentDataPath(dir.string());
        // Keeps the silent-server case short: its eleven tries wait about 100 ms each.
        AssetBundleManager::SetRequestTimeoutMs(100);
        // The text is longer than the 1000 bytes at which the resume test cuts the body. The
        // dependency is named "textures" without a variant, and the manager picks the .sd or .hd
        // file itself.
        Serve("scenery", TextBundle("hello", std::string(3000, 'h')), "textures");
        Serve("textures.hd", TextBundle("sky", "big sky"), "");
        Serve("textures.sd", TextBundle("sky", "small sky"), "");
    }
    ~Rig() {
        // Runs while the server still exists, because members are destroyed only after this body.
        // The engine thus stops before the server its downloads talk to.
        engine.Shutdown();
        fs::remove_all(dir);
    }
    // Belongs before Begin, which packs the manifest and starts the thread that reads the files
    // without a lock.
    void Serve(const std::string& name, const std::string& bytes, const std::string& deps) {
        server.files[name] = bytes;
        // One manifest line is the name, the SHA-256 of the bytes in hex and the dependencies,
        // with tabs between them.
        manifestText +=
            name + "\t" + MarrowgateUtils::Crypto::Sha256Hex(bytes) + "\t" + deps + "\n";
    }
    std::string ManifestBundle() const {
        return engine::AssetBundle::Pack(
            {{"AssetBundleManifest", "AssetBundleManifest", manifestText}});
    }
    // Puts the manifest bundle up and starts the manager with the low variant active.
    void Begin() {
        server.files["bundles"] = ManifestBundle();
        server.Start();
        // Plain http is accepted for this loopback address, while another host is refused, as the
        // fault test shows.
        AssetBundleManager::SetBaseDownloadingURL(server.Url());
        AssetBundleManager::SetActiveVariants({"sd"});
        auto manifest = AssetBundleManager::Initialize("bundles");
        ASSERT_TRUE(StepUntil(*manifest));
        ASSERT_NE(AssetBundleManager::AssetBundleManifestObject(), nullptr);
    }
    // Frames go on until the operation is done, as the game never stops for the network.
    bool StepUntil(AssetBundleLoadOperation& op) {
        // Steps do not wait for real time, but the network does, hence the very large cap. If it
        // is reached, the result is false and the test fails instead of hanging.
        for (int i = 0; i < 5'000'000 && !op.IsDone(); ++i) engine.Step(1.0f / 30);
        return op.IsDone();
    }
    std::vector<std::string> Ranges(const std::string& path) {
        std::vector<std::string> ranges;
        for (const auto& r : server.Requests())
            if (r.method == "GET" && r.path == "/b/" + path) ranges.push_back(r.range);
        return ranges;
    }
};

TEST(AssetBundleDownloaderTest, ACutDownloadResumesWhereItStoppedAndLoadsWithItsChosenVariant) {
    Rig rig("resume");
    rig.server.cutPath = "scenery";
    rig.server.cutAfter = 1000;
    rig.Begin();
    auto load = AssetBundleManager::LoadAssetAsync("scenery", "hello", "TextAsset");
    ASSERT_TRUE(rig.StepUntil(*load));

    ASSERT_NE(load->GetAsset(), nullptr);
    EXPECT_EQ(load->GetAsset()->bytes, std::string(3000, 'h'));
    // The end of an HTTP range is inclusive, so the last byte is size - 1.
    const std::string last = std::to_string(rig.server.files["scenery"].size() - 1);
    // The second try starts at 1000, exactly the number of bytes received before the cut, so
    // nothing is fetched twice.
    EXPECT_EQ(rig.Ranges("scenery"), (std::vector<std::string>{"0-" + last, "1000-" + last}));
    EXPECT_EQ(rig.Ranges("textures.sd").size(), 1u);
    EXPECT_EQ(rig.Ranges("textures.hd").size(), 0u);
    EXPECT_TRUE(AssetBundleManager::IsAssetBundleDownloaded("textures.sd"));
    EXPECT_TRUE(fs::exists(rig.dir / AssetBundleManager::CACHE_FOLDER / "textures.sd"));
    EXPECT_FALSE(AssetBundleManager::AnyDownloadError());
    EXPECT_FLOAT_EQ(AssetBundleManager::GetDownloadProgress(), 1.0f);

    // Unloading the last holder drops the bundle and its dependency; the asset stays usable.
    AssetBundleManager::UnloadAssetBundle("scenery");
    EXPECT_FALSE(AssetBundleManager::IsAssetBundleDownloaded("scenery"));
    EXPECT_FALSE(AssetBundleManager::IsAssetBundleDownloaded("textures.sd"));
    EXPECT_EQ(load->GetAsset()->bytes.size(), 3000u);
}

TEST(AssetBundleDownloaderTest, TheBookkeepingFileSkipsWhatIsThereAndANewVersionStartsOver) {
    struct Case {
        const char* storedVersion;
        size_t heads, gets;
    };
    // With the current version on record the cached file is used and no request is made. With
    // 1.0.26 on record the same file is fetched again, at the cost of one HEAD and one GET.
    for (const Case& c : {Case{"1.0.27", 0, 0}, Case{"1.0.26", 1, 1}}) {
        SCOPED_TRACE(c.storedVersion);
        Rig rig(std::string("books-") + c.storedVersion);
        const std::string manifest = rig.ManifestBundle();
        fs::create_directories(rig.dir / AssetBundleManager::CACHE_FOLDER);
        // Puts the manifest into the cache by hand, with the same bytes that the server will
        // offer.
        std::ofstream(rig.dir / AssetBundleManager::CACHE_FOLDER / "bundles", std::ios::binary)
            << manifest;
        const std::string storagePath = (rig.dir / AssetBundleManager::STORAGE_FILE).string();
        {
            // The inner scope ends this object before Begin lets the manager work with the same
            // file.
            AssetBundleManagerStorage storage(storagePath);
            storage.SetString("ASSET_BUNDLE_VERSION_bundles", c.storedVersion);
            storage.SetInt("ASSET_BUNDLE_bundles", static_cast<int32_t>(manifest.size()));
        }
        rig.Begin();
        EXPECT_EQ(rig.server.Count("HEAD", "bundles"), c.heads);
        EXPECT_EQ(rig.server.Count("GET", "bundles"), c.gets);
        AssetBundleManagerStorage storage(storagePath);
        // Whichever way it went, the books now show the current version and the size of the file.
        EXPECT_EQ(storage.GetString("ASSET_BUNDLE_VERSION_bundles", ""), "1.0.27");
        EXPECT_EQ(storage.GetInt("ASSET_BUNDLE_bundles", 0), static_cast<int32_t>(manifest.size()));
        std::ifstream in(storagePath);
        const std::string xml((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
        // Fixes the layout of the file: items stand under Root, indented by four spaces.
        EXPECT_NE(xml.find("<Root>\n    <item>"), std::string::npos) << xml;
    }
}

// Each of these ends the load with an error instead of loading it or waiting for ever.
TEST(AssetBundleDownloaderTest, BadBundlesAndBadServersEndTheLoadWithAnError) {
    enum class Fault { Corrupt, EscapingName, SizeZero, Silent, PlainHttp, OnDemand };
    struct Case {
        const char* name;
        Fault fault;
        const char* errorBundle;
        const char* error;
        size_t sceneryHeads, sceneryGets;
    };
    // The counts show where each try ends. A bad hash is found only after HEAD and GET, so eleven
    // tries make 11 of both; a size problem ends each try at HEAD, so no GET follows. With the
    // escaping name, scenery itself loads at the first try and its dependency gets the error. The
    // last two are refused before a request is sent.
    const Case cases[] = {
        {"corrupt", Fault::Corrupt, "scenery", "scenery does not match its manifest hash", 11, 11},
        {"escaping name", Fault::EscapingName, "../secrets", "Refused the bundle name", 1, 1},
        {"size 0", Fault::SizeZero, "scenery", "Remote file size is 0", 11, 0},
        {"silent server", Fault::Silent, "scenery", "Remote file size error", 11, 0},
        {"plain http", Fault::PlainHttp, "scenery", "is not an https address", 0, 0},
        {"on-demand", Fault::OnDemand, "scenery", "not supported on this platform", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig(c.name);
        if (c.fault == Fault::EscapingName) {
            // Drops the earlier lines, so that scenery is listed once, with the escaping name as
            // its dependency.
            rig.manifestText.clear();
            rig.Serve("scenery", TextBundle("hello", "x"), "../secrets");
        }
        // Flips one bit after the hash went into the manifest. The size stays the same, so only
        // the hash can show the damage.
        if (c.fault == Fault::Corrupt) rig.server.files["scenery"][40] ^= 1;
        rig.Begin();
        // Set only after Begin, as the manifest itself must load normally first. The same holds
        // for the changes of address below.
        rig.server.zeroSize = c.fault == Fault::SizeZero;
        rig.server.silent = c.fault == Fault::Silent;
        if (c.fault == Fault::PlainHttp)
            AssetBundleManager::SetBaseDownloadingURL("http://bundles.example/b");
        if (c.fault == Fault::OnDemand) AssetBundleManager::SetBaseDownloadingURL("ODR://b");

        auto load = AssetBundleManager::LoadAssetAsync("scenery", "hello", "TextAsset");
        // A failed load also counts as done. What marks it is the null asset, together with an
        // error filed under the name of the bundle at fault.
        ASSERT_TRUE(rig.StepUntil(*load));
        EXPECT_EQ(load->GetAsset(), nullptr);
        const auto& errors = AssetBundleManager::GetDownloadingErrors();
        ASSERT_TRUE(errors.contains(c.errorBundle));
        EXPECT_NE(errors.at(c.errorBundle).find(c.error), std::string::npos)
            << errors.at(c.errorBundle);
        EXPECT_EQ(rig.server.Count("HEAD", "scenery"), c.sceneryHeads);
        EXPECT_EQ(rig.server.Count("GET", "scenery"), c.sceneryGets);
        // The escaping name has to be refused before it becomes part of a request.
        for (const auto& r : rig.server.Requests()) EXPECT_EQ(r.path.find(".."), std::string::npos);
        // Nothing that failed its check is left to be loaded later.
        if (c.fault == Fault::Corrupt) {
            EXPECT_FALSE(fs::exists(rig.dir / AssetBundleManager::CACHE_FOLDER / "scenery"));
            EXPECT_EQ(errors.at("scenery"),
                      "Failed downloading bundle scenery from " + rig.server.Url() +
                          "/scenery: scenery does not match its manifest hash");
        }
    }
}

TEST(AssetBundleDownloaderTest, AOneRequestDownloadChecksItsBundleBeforeLoadingIt) {
    Rig rig("whole");
    // Added before Start, because the server thread reads the files without a lock.
    rig.server.files["empty"] = "";
    rig.server.Start();
    const std::string hash = MarrowgateUtils::Crypto::Sha256Hex(rig.server.files["scenery"]);
    struct Case {
        std::string url, hash, error;
    };
    // The right hash loads the bundle and a wrong one is refused. The empty file fails later, when
    // it is opened as a bundle, and the last address is refused for not being https.
    const Case cases[] = {
        {rig.server.Url() + "/scenery", hash, ""},
        {rig.server.Url() + "/scenery", std::string(64, '0'), "does not match its manifest hash"},
        {rig.server.Url() + "/empty", "", "is not a valid asset bundle."},
        {"http://bundles.example/b/scenery", hash, "is not an https address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url + " " + c.hash);
        AssetBundleDownloadFromWebOperation op("x", c.url, c.hash);
        // No manager drives this operation, so the loop calls Update once a frame until it returns
        // false.
        for (int i = 0; i < 5'000'000 && op.Update(); ++i) rig.engine.Step(1.0f / 30);
        ASSERT_TRUE(op.IsDone());
        // A case without an expected error must yield a bundle, and every other case must yield
        // none.
        EXPECT_EQ(op.assetBundle != nullptr, c.error.empty());
        EXPECT_NE(op.error.find(c.error), std::string::npos) << op.error;
    }
}

} // namespace
