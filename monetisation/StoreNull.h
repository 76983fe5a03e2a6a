/*
 * Satisfies the store adapter interface with empty bodies and fixed answers: it reports ready, yet
 * a purchase started here brings no platform message back.
 */
#pragma once

#include <string>

#include "monetisation/StoreImpl.h"

namespace MarrowgateUtils {

// Does nothing at all.
class StoreNull final : public IStoreImpl {
public:
    void RegisterProduct(const std::string&, bool) override {}
    void Init() override {}
    bool IsReady() const override { return true; }
    void StartPurchase(const std::string&) override {}
    void RestorePurchases() override {}
    void RequestReview() override {}
    bool IsFirstInstall() const override { return false; }
};

} // namespace MarrowgateUtils
