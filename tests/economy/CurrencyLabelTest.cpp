#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/CurrencyPalette.h"
#include "content/WalletContent.h"
#include "economy/CurrencyLabel.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Ref.h"
#include "engine/Template.h"
#include "engine/UIGraphics.h"
#include "ui/GeneralUI.h"
#include "ui/UIWidgetMaker.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A jar's prize label and a storage jar's word are placed once on the canvas and follow nothing:
// each shows a moment, fades, and goes, so it is not left behind near the top of the screen as
// the camera moves on.
TEST(CurrencyLabelTest, TheShippedLabelsShowAMomentThenFadeAndGo) {
    engine::Engine engine;
    auto* maker = engine::GameObject::Create("Widgets")->AddComponent<UIWidgetMaker>();
    auto* hud = engine::GameObject::Create("Hud")->AddComponent<GeneralUI>();
    BuildWalletInterface(*maker, *hud);
    struct Case {
        const char* name;
        const engine::Template* kind;
    };
    const std::vector<Case> cases{{"prize label", maker->currencyLabel.widget},
                                  {"stored label", maker->storedLabel.widget}};
    for (const Case& c : cases) {
        ASSERT_NE(c.kind, nullptr) << c.name;
        engine::Ref<engine::GameObject> label = c.kind->Instantiate();
        if (auto* currency = label->GetComponent<CurrencyLabel>()) currency->SetUp("coins", 100);
        engine::Text* text = label->GetComponentInChildren<engine::Text>();
        ASSERT_NE(text, nullptr) << c.name;
        // Under half a second: a prize label leaves within the second before the next amount.
        engine.RunFrames(24, kDt);
        ASSERT_NE(label, nullptr) << c.name;
        EXPECT_FLOAT_EQ(text->color().a, 1) << c.name << " is readable while it stands there";
        engine.RunFrames(60 * 3, kDt);
        EXPECT_EQ(label, nullptr) << c.name << " is still on the canvas";
    }
    engine.Shutdown();
}

// A revealed prize reads in its currency's colours: yellow coins, cyan gems.
TEST(CurrencyLabelTest, APrizeLabelShowsItsCurrencyInThePalettesColour) {
    engine::Engine engine;
    auto* maker = engine::GameObject::Create("Widgets")->AddComponent<UIWidgetMaker>();
    auto* hud = engine::GameObject::Create("Hud")->AddComponent<GeneralUI>();
    BuildWalletInterface(*maker, *hud);
    struct Case {
        const char* currency;
        engine::Color color;
    };
    for (const Case& c : {Case{"coins", palette::COIN}, Case{"gems", palette::GEM}}) {
        engine::GameObject* label = maker->currencyLabel.widget->Instantiate();
        auto* currency = label->GetComponent<CurrencyLabel>();
        ASSERT_NE(currency, nullptr);
        currency->SetUp(c.currency, 5);
        EXPECT_EQ(currency->currencyImage->color(), c.color) << c.currency;
        EXPECT_EQ(currency->quantityText->color(), c.color) << c.currency;
    }
    engine.Shutdown();
}

} // namespace
