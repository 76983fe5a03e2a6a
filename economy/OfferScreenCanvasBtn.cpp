/*
 * Opens the special offer screen on a tap and keeps a reference to it, so that further taps do
 * nothing while it exists.
 */
#include "economy/OfferScreenCanvasBtn.h"

#include "engine/GameObject.h"
#include "engine/UIControls.h"
#include "ui/UIWidgetMaker.h"

void OfferScreenCanvasBtn::Start() {
    if (auto* button = GetComponent<engine::Button>())
        button->onClick.Add(this, &OfferScreenCanvasBtn::OnTap);
}

void OfferScreenCanvasBtn::OnTap() {
    if (IsInstanced()) return;
    if (UIWidgetMaker* maker = UIWidgetMaker::Instance())
        instance = maker->MakeSpecialOfferScreen();
}
