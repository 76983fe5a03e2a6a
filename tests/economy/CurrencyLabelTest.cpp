#include <gtest/gtest.h>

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

// The prize label a jar makes is placed once on the canvas and follows nothing: it shows its
// amount a moment, fades, and goes, so it is not left behind near the top of the screen as the
// camera moves on.
TEST(CurrencyLabelTest, TheShippedLabelShowsItsPrizeAMomentThenFadesAndGoes) {
    engine::Engine engine;
    auto* maker = engine::GameObject::Create("Widgets")->AddComponent<UIWidgetMaker>();
    auto* hud = engine::GameObject::Create("Hud")->AddComponent<GeneralUI>();
    BuildWalletInterface(*maker, *hud);
    const engine::Template* kind = maker->currencyLabel.widget;
    ASSERT_NE(kind, nullptr);
    engine::Ref<engine::GameObject> label = kind->Instantiate();
    auto* currency = label->GetComponent<CurrencyLabel>();
    ASSERT_NE(currency, nullptr);
    currency->SetUp("coins", 100);
    engine.RunFrames(60, kDt);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(currency->quantityText->text(), "100");
    EXPECT_FLOAT_EQ(currency->quantityText->color().a, 1) << "readable while it stands there";
    engine.RunFrames(60 * 3, kDt);
    EXPECT_EQ(label, nullptr) << "the label is still on the canvas";
    engine.Shutdown();
}

} // namespace
