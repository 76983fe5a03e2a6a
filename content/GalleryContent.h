#pragma once

namespace engine {
class Template;
}

// The gallery's disc of every avatar, placed in the world while its screen is open.
const engine::Template& AvatarGalleryTemplate();
// The gallery's screen: the disc's touch surface and the player's record.
const engine::Template& AvatarGalleryScreenTemplate();
