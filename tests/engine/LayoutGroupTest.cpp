#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/LayoutGroup.h"
#include "engine/Transform.h"

using namespace engine;

namespace {

// Active children line up centred and evenly spaced in child order; inactive ones keep their
// place out of the count, and the other coordinate is left alone.
TEST(LayoutGroupTest, ActiveChildrenLineUpCentredInChildOrder) {
    Engine engine;
    struct Case {
        LayoutGroup::Axis axis;
        // The two active children of three, then the first of three once all are active.
        std::vector<float> along;
    };
    for (const Case& c : {Case{LayoutGroup::Axis::Horizontal, {-1, 1, -2}},
                          Case{LayoutGroup::Axis::Vertical, {1, -1, 2}}}) {
        GameObject* root = GameObject::Create("Layout");
        auto* layout = root->AddComponent<LayoutGroup>();
        layout->axis = c.axis;
        layout->spacing = 2;
        std::vector<Transform*> children;
        for (int i = 0; i < 3; ++i) {
            GameObject* child = GameObject::Create("Child");
            child->transform()->SetParent(root->transform(), false);
            child->transform()->SetLocalPosition({7, 7, 0});
            children.push_back(child->transform());
        }
        children[1]->gameObject()->SetActive(false);
        layout->Rebuild();
        const float other = 7;
        auto along = [&](Transform* t) {
            return c.axis == LayoutGroup::Axis::Horizontal ? t->localPosition().x
                                                           : t->localPosition().y;
        };
        auto across = [&](Transform* t) {
            return c.axis == LayoutGroup::Axis::Horizontal ? t->localPosition().y
                                                           : t->localPosition().x;
        };
        EXPECT_FLOAT_EQ(along(children[0]), c.along[0]);
        EXPECT_FLOAT_EQ(along(children[2]), c.along[1]);
        EXPECT_FLOAT_EQ(across(children[0]), other);
        EXPECT_FLOAT_EQ(along(children[1]), 7) << "an inactive child is not moved";

        // A child moved to the front takes the first place.
        children[1]->gameObject()->SetActive(true);
        children[2]->SetSiblingIndex(0);
        layout->Rebuild();
        EXPECT_FLOAT_EQ(along(children[2]), c.along[2]);
    }
}

} // namespace
