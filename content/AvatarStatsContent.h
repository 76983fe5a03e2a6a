#pragma once

namespace engine {
class Template;
}
class UIWidgetMaker;

// The avatar stats panel and the rarity label, registered with the widget factory.
void BuildAvatarStatsInterface(UIWidgetMaker& maker);

// The gallery's page of one avatar: where the avatar's show cloud stands, above its panel.
const engine::Template& AvatarStatsScreenTemplate();
