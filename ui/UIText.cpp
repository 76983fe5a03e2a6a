/*
 * Passes text, scale and colours on to a label and its background; a setter whose target is null
 * does nothing.
 */
#include "ui/UIText.h"

#include "engine/GameObject.h"
#include "engine/UIGraphics.h"

void UIText::SetText(const std::string& str) {
    if (text != nullptr) text->SetText(str);
}

void UIText::AppendText(const std::string& str) {
    // Builds on the string the text holds now, so repeated calls add up.
    if (text != nullptr) text->SetText(text->text() + str);
}

void UIText::SetTextScale(float size) {
    if (text != nullptr) text->transform()->SetLocalScale({size, size, size});
}

void UIText::SetTextColor(engine::Color color) {
    if (text != nullptr) text->SetColor(color);
}

void UIText::SetBackgroundColor(engine::Color color) {
    if (background != nullptr) background->SetColor(color);
}
