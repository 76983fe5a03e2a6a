#pragma once

#include <string>
#include <vector>

namespace MarrowgateUtils {

// Takes a remote value whose "/"-separated path names this receiver; idx is the segment to read
// next. False when the path is not one it knows.
class IRemoteConfigReceiver {
public:
    virtual ~IRemoteConfigReceiver() = default;
    virtual bool UpdateParamFromRemote(const std::vector<std::string>& path, size_t idx,
                                       const std::string& value) = 0;
};

} // namespace MarrowgateUtils
