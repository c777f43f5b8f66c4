/*
 * Checks how the component places two nodes at equal distances either side of x = 0, at a distance
 * that depends on the canvas width. Each test builds a bare World by hand and fills in the
 * component's fields before any time passes, because the nodes are moved only after a short wait.
 * It then ticks the world and reads back the positions.
 */
#include <gtest/gtest.h>

#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "game/popups/GeneralReference.h"

using namespace game;
using engine::Node;

namespace {

TEST(GeneralReference, PlacesBothSidesForTheCanvasWidthAfterAMoment) {
  struct Case {
    float width;
    float side;
  };
  for (const Case& c : {Case{1080, 37.08f}, Case{886, 24.86f}}) {
    SCOPED_TRACE(c.width);
    engine::World w;
    Node* canvasNode = w.CreateNode("Canvas");
    auto* canvas = canvasNode->AddComponent<engine::RectTransform>();
    canvas->Set({0, 0}, {0, 0}, {0, 0}, {c.width, 1920});
    Node* left = w.CreateNode("Left");
    left->SetPosition({-3, 2.5f, -1});
    Node* right = w.CreateNode("Right");
    right->SetPosition({4, 9, 7});
    auto* ref = w.CreateNode("Sides")->AddComponent<GeneralReference>();
    ref->canvas = canvas;
    ref->left = left;
    ref->right = right;

    EXPECT_FLOAT_EQ(ref->Get_Canvas_Width_Height().first, c.width);
    EXPECT_FLOAT_EQ(ref->Get_Canvas_Width_Height().second, 1920);
    // The move falls between 0.01 s and 0.04 s of game time: left is still at x = -3 after this
    // tick and in place after the next.
    w.Tick(0.01f);  // started, still waiting
    EXPECT_FLOAT_EQ(left->position().x, -3);
    w.Tick(0.03f);
    EXPECT_NEAR(ref->_side, c.side, 0.01f);
    EXPECT_NEAR(left->position().x, -c.side, 0.01f);
    EXPECT_NEAR(right->position().x, c.side, 0.01f);
    // Both take the height and depth of the left one.
    EXPECT_FLOAT_EQ(left->position().y, 2.5f);
    EXPECT_FLOAT_EQ(right->position().y, 2.5f);
    EXPECT_FLOAT_EQ(right->position().z, -1);
  }
}

TEST(GeneralReference, WithoutACanvasItLeavesThemWhereTheyAre) {
  engine::World w;
  Node* left = w.CreateNode("Left");
  left->SetPosition({-3, 2, 0});
  auto* ref = w.CreateNode("Sides")->AddComponent<GeneralReference>();
  ref->left = left;
  // Well beyond the 0.04 s the other test needs, so an unchanged x means no move, not an early
  // look.
  w.RunFor(0.1f);
  EXPECT_FLOAT_EQ(left->position().x, -3);
  EXPECT_FLOAT_EQ(ref->_side, 0);
}

}  // namespace
