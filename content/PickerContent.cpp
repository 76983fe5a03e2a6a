/*
 * Builds the gems jar's avatar picker and fog in code, as templates that nest: the picker holds a
 * page template, and the page holds a place template with its grid settings. Wiring a jar gives it
 * the picker's template and offset rather than a finished picker, while the fog object is made at
 * once as the jar's child and gets a template for its puffs. The page buttons and the picker point
 * at each other, so both are set up in the same pass.
 */
#include "content/PickerContent.h"

#include "avatars/AvatarInventory.h"
#include "avatars/AvatarInventoryPageButton.h"
#include "content/SceneParts.h"
#include "economy/Fog.h"
#include "economy/StoreVase.h"
#include "engine/Collider.h"
#include "engine/GameObject.h"
#include "engine/SpriteRenderer.h"
#include "engine/Template.h"
#include "ui/Fader.h"

using namespace engine;

namespace {

using scene_parts::Child;
using scene_parts::Once;
using scene_parts::Shape;

constexpr Color BUTTON = Color::FromRgb(0xF2A541);
constexpr Color FOG = Color::FromRgb(0x000000);
// The picker's places: four across the 5.6-unit-wide view, rows a cloud and its tag apart.
constexpr int COLUMNS = 4;
// Four columns put the outer centres 3 x 1.25 = 3.75 units apart. In the 5.6-unit view a centred
// row leaves 0.925 on either side, which the page buttons share with the outer halves of the
// places.
constexpr Vector2 PLACE_SPACING{1.25f, 1.35f};
// Between the crew on the tower's top and the genie's shelf below them.
constexpr Vector3 PICKER_OFFSET{0, 1.9f, 0};

void BuildPlace(GameObject& /*root*/) {}

void BuildPage(GameObject& root) {
    auto* page = root.AddComponent<AvatarInventoryPage>();
    // Kept as a pointer, so the template behind Once has to outlive the page that refers to it.
    page->elementTemplate = &Once("AvatarInventoryPlace", BuildPlace);
    page->columns = COLUMNS;
    page->spacing = PLACE_SPACING;
}

// Links both ways: the button gets the picker and its direction, and the picker gets this button's
// fader in the field that matches `next`. Passing the wrong flag would swap the faders as well as
// the direction.
void PageButton(GameObject& root, AvatarInventory& picker, const char* name, float x, bool next) {
    GameObject* button = Child(root, name, {x, 0, 0});
    scene_parts::Paint(*button, SpriteShape::RoundedRectangle, {0.3f, 0.6f}, BUTTON, 5);
    auto* collider = button->AddComponent<BoxCollider>();
    // Twice as wide as the painted 0.3, so a near miss still counts. At x = 2.45 it reaches from
    // 2.15 to 2.75, just inside the view's half width of 2.8.
    collider->SetSize({0.6f, 0.6f, 0.2f});
    collider->SetIsTrigger(true);
    auto* click = button->AddComponent<AvatarInventoryPageButton>();
    click->inventory = &picker;
    click->next = next;
    auto* fader = button->AddComponent<Fader>();
    if (next)
        picker.nextPageBtnFader = fader;
    else
        picker.prevPageBtnFader = fader;
}

void BuildPicker(GameObject& root) {
    auto* picker = root.AddComponent<AvatarInventory>();
    picker->pagesParent = Child(root, "Pages")->transform();
    picker->pageTemplate = &Once("AvatarInventoryPage", BuildPage);
    picker->pageLabelTransform = Child(root, "PageLabel", {0, 1.3f, 0})->transform();
    PageButton(root, *picker, "PrevPage", -2.45f, false);
    PageButton(root, *picker, "NextPage", 2.45f, true);
    // The background behind the places: a tap there closes the jar.
    auto* background = root.AddComponent<BoxCollider>();
    background->SetSize({5.4f, 3.2f, AvatarInventory::UNBLOCKED_TOCUH_COLL_Z_SIZE});
    background->SetCenter({0, 0, 0.5f});
    background->SetIsTrigger(true);
}

void BuildFogUnit(GameObject& root) {
    auto* unit = root.AddComponent<FogUnit>();
    GameObject* puff =
        Shape("Puff", root.transform(), {0, 0, 0}, {0.8f, 0.7f}, FOG, SpriteShape::Ellipse, -5);
    unit->root = puff->transform();
    // The drift stays small on purpose of cover: two neighbours moving 0.06 apart each open 0.12,
    // less than the 0.2 by which they overlap sideways.
    unit->posOsc.minAmp = {0.02f, 0.02f};
    unit->posOsc.maxAmp = {0.06f, 0.06f};
    unit->posOsc.minFreq = {0.1f, 0.1f};
    unit->posOsc.maxFreq = {0.3f, 0.3f};
    unit->scaleOsc.minAmp = {0.03f, 0.03f};
    unit->scaleOsc.maxAmp = {0.08f, 0.08f};
    unit->scaleOsc.minFreq = {0.1f, 0.1f};
    unit->scaleOsc.maxFreq = {0.25f, 0.25f};
}

} // namespace

const Template& AvatarInventoryTemplate() { return Once("AvatarInventory", BuildPicker); }

void BuildStoreVaseParts(GameObject& root, StoreVase& jar) {
    jar.stackTagTransf = Child(root, "StackTagPoint", {0.4f, 0.5f, 0})->transform();
    jar.avatarInventoryPrefab = &AvatarInventoryTemplate();
    jar.avatarInventoryOffset = PICKER_OFFSET;
    jar.originTransform = Child(root, "Origin", {0, 0.4f, 0})->transform();
    GameObject* fogObject = Child(root, "Fog", {0, 2.0f, 0});
    auto* fog = fogObject->AddComponent<Fog>();
    // Behind the picker's places, a puff every 0.6 units.
    fog->size = {5.4f, 3.4f};
    // Puffs are 0.8 by 0.7, larger than this step, so neighbours overlap by 0.2 across and 0.1 up.
    // A wider step would open gaps unless the puffs grow too.
    fog->gridSpacing = {0.6f, 0.6f};
    fog->fogUnitPrefab = &Once("FogUnit", BuildFogUnit);
    jar.fog = fog;
}
