#pragma once

namespace engine {
class Transform;
}
class ContinueReferences;

// The main menu's title and its place above the tower's top; the menu's holder moves under
// `menuView` so that both follow the tower as it grows.
void BuildMenuTitle(ContinueReferences& menu, engine::Transform* menuView);
// The daily gift's controller, under `parent`.
class DailyGiftController;

// The daily gift's controller and its claim screen; the reveal jar is set once it is built.
DailyGiftController* BuildDailyGift(engine::Transform* parent);
