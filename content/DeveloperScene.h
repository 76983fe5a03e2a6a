#pragma once

// The developers' test scene (`--scene DeveloperTests`): a bird held still whose animation
// plays on the space key, a tower whose floors step through their pictures, and a square that
// changes colour and follows a drag. The game never opens it.
void BuildDeveloperTestsScene();

// The developers' boss fight (`--scene BossFight`): the game starts as usual and, once it rests
// in its first state, fights the boss with a crew whose weapons freeze, burn, strike and trap.
void BuildBossFightScene();
