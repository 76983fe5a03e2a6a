#pragma once

class ContinueReferences;
class GameOverReferences;
class GenieReferences;
class RewardVase;
class UIWidgetMaker;

namespace engine {
class GameObject;
class Template;
class Transform;
} // namespace engine

// The reward jar's own parts on top of the shelf's jar body: its products, the points rewards
// come out at and fly to, the appearing sparkle, the rarity colours and its highlight screen.
void DressRewardJar(RewardVase& jar, engine::GameObject& root);

// The widgets of the reward jar and its choice (contents label, question screen, avatar labels,
// reward label, tap catcher), the storage jar that takes its avatars, and the game-over places
// where a new jar appears and the pending one glides in. `view` is the point the game-over
// camera looks at.
void BuildRewardContent(UIWidgetMaker& maker, GameOverReferences& gameOver, GenieReferences& genie,
                        ContinueReferences& menu, engine::Transform* view);

// The jar that reveals the daily gift's and the special offer's rewards, with six cloud slots
// and the reward jar's points, effects and colours. Call after BuildRewardContent.
const engine::Template* BuildRevealJar();
