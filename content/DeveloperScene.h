#pragma once

// The developers' test scene (`--scene DeveloperTests`): a bird held still whose animation
// plays on the space key, a tower whose floors step through their pictures, and a square that
// changes colour and follows a drag. The game never opens it.
void BuildDeveloperTestsScene();
