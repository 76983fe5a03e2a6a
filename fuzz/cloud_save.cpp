// The cloud save's blob ("signature:payload", the payload Base64 of gzip of the XML) as the
// platform delivers it: checked, decoded, kept as the pending cloud save, then taken and written
// to the device as the player's records. An input is a whole blob or the XML inside one; its XML
// is signed again as the game signs it, so the decoder behind the signature is what runs. The
// records' own classes read them in the record target.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "engine/PlayerPrefs.h"
#include "fuzz/FuzzSupport.h"
#include "services/BuildKeys.h"
#include "services/Crypto.h"
#include "services/PersistentStorageGameServices.h"
#include "services/PersistentStorageLocal.h"

using namespace MarrowgateUtils;

namespace {

// Later than any local game, so every blob that passes its check is taken.
constexpr int64_t CLOUD_PLAY_TIME = int64_t{1} << 40;

// The XML of a blob's payload, or the input itself when it is not one.
std::string InnerXml(const std::string& input) {
    const size_t colon = input.find(':');
    const std::string_view payload = colon == std::string::npos
                                         ? std::string_view(input)
                                         : std::string_view(input).substr(colon + 1);
    if (auto zipped = Crypto::Base64Decode(payload)) {
        if (auto xml = Crypto::Gunzip(*zipped, PersistentStorageGameServices::MAX_PAYLOAD_SIZE))
            return *xml;
    }
    return input;
}

std::string SignedBlob(const std::string& xml) {
    const std::string payload = Crypto::Base64Encode(Crypto::Gzip(xml));
    return Crypto::Base64Encode(Crypto::HmacSha256(BuildKeys::CLOUD_SAVE_KEY, payload)) + ":" +
           payload;
}

void Deliver(const std::string& blob) {
    engine::PlayerPrefs::DeleteAll();
    PersistentStorageGameServices storage(nullptr, std::make_unique<PersistentStorageLocal>());
    if (!storage.LoadFromCloud(CLOUD_PLAY_TIME, blob)) return;
    storage.RemoteMetadata();
    storage.ConflictResolveRemote();
    storage.SaveAll();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (fuzz::SilenceLogs(), true);
    (void)quiet;
    static engine::Engine engine;
    const std::string input = fuzz::Text(data, size);
    Deliver(input); // as it came: mostly a failed check
    Deliver(SignedBlob(InnerXml(input)));
    return 0;
}
