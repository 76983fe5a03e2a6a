/*
 * Ties a store purchase to one feature flag. Register announces the SKU and prepares the flag in
 * the memento, and Activate later writes it there. Listing messages add the introductory offer and
 * store country to the base class's price fields, and GetListing hands both sets out together.
 */
#include "monetisation/ProductInAppFeature.h"

#include <sstream>

#include "monetisation/RemoteValue.h"
#include "monetisation/Store.h"
#include "services/PlatformMessages.h"

namespace MarrowgateUtils::Internal {

ProductInAppFeature::ProductInAppFeature(std::string sku, std::string feature)
    : ProductInApp(std::move(sku)), feature_(std::move(feature)) {
    // Shown in the listing until the first UpdateListing replaces it.
    currency_ = "USD";
}

void ProductInAppFeature::Register(IStoreImpl& storeDelegate, StoreMemento& memento) {
    storeDelegate.RegisterProduct(sku_, false);
    memento.CheckFeatureInit(feature_);
}

void ProductInAppFeature::Activate(StoreMemento& memento, bool active, Analytics*) {
    // Stores the flag as given, so a withdrawal, with active false, switches the feature off.
    memento.features[feature_] = active;
}

void ProductInAppFeature::UpdateListing(const MessageProductListing& msg) {
    ProductInApp::UpdateListing(msg);
    // SetReferenceCategory writes this field too, so the later of the two calls decides what
    // GetListing reports.
    category_ = msg.category;
    storeCountry_ = msg.storeCountry;
    introPresent_ = msg.introPresent;
    introNumberOfPeriods_ = msg.introNumberOfPeriods;
    introPrice_ = msg.introPrice;
    introDisplayPrice_ = msg.introDisplayPrice;
    introNumberOfUnits_ = msg.introNumberOfUnits;
    introIsMonthly_ = msg.introIsMonthly;
}

ProductListing ProductInAppFeature::GetListing() const {
    ProductListing l = ProductInApp::GetListing();
    l.category = category_;
    l.storeCountry = storeCountry_;
    l.introPresent = introPresent_;
    l.introNumberOfPeriods = introNumberOfPeriods_;
    l.introPrice = introPrice_;
    l.introDisplayPrice = introDisplayPrice_;
    l.introNumberOfUnits = introNumberOfUnits_;
    l.introIsMonthly = introIsMonthly_;
    return l;
}

std::string ProductInAppFeature::ToString() const {
    std::ostringstream out;
    out << "[ ProductInAppFeature sku = " << sku_ << ", feature = " << feature_
        << ", referencePrice = " << referencePrice_ << " ]";
    return out.str();
}

bool ProductInAppFeature::UpdateOwnParam(const std::string& key, const RemoteValue& v) {
    if (key != "feature") return false;
    v.ReadString(key, feature_);
    // The key counts as handled whether or not the value could be read.
    return true;
}

} // namespace MarrowgateUtils::Internal
