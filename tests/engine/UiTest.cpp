/*
 * Lays out rectangles on a canvas of 1080 by 1920 units and checks layout, picking, clicks, text
 * size and camera conversion. Widgets are nodes with a RectTransform, placed through anchors in
 * their parent's rectangle. Pointer events are only queued by Push; the following Tick passes them
 * through the registered picker to the buttons, so click counts are read after a tick.
 */
#include <gtest/gtest.h>

#include "engine/Camera.h"
#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {

class UiTest : public ::testing::Test {
 protected:
  Node* Widget(std::string name, Node* parent) {
    Node* n = world.CreateNode(std::move(name), parent);
    n->AddComponent<RectTransform>();
    return n;
  }
  World world;
  // The initializer runs during construction and uses world, which is therefore declared above it.
  Node* canvas = [this] {
    Node* c = world.CreateNode("canvas");
    c->AddComponent<Canvas>();
    c->AddComponent<RectTransform>()->Stretch();
    return c;
  }();
};

TEST_F(UiTest, AnchorsPivotAndSizeLayOutInTheParent) {
  Node* panel = Widget("panel", canvas);
  auto* rt = panel->GetComponent<RectTransform>();
  rt->Set({0.5f, 1}, {0.5f, 1}, {0, -100}, {400, 200});
  Rect r = rt->CanvasRect();
  EXPECT_FLOAT_EQ(r.x, 340);
  // The anchor is the middle of the top edge. The centre lies 100 below it at 1820, and half the
  // height of 200 puts the lower edge at 1720; likewise x is 540 - 200 = 340.
  EXPECT_FLOAT_EQ(r.y, 1920 - 100 - 100);
  EXPECT_FLOAT_EQ(r.w, 400);
  Node* inner = Widget("inner", panel);
  inner->GetComponent<RectTransform>()->Stretch();
  Rect ir = inner->GetComponent<RectTransform>()->CanvasRect();
  EXPECT_FLOAT_EQ(ir.x, r.x);
  EXPECT_FLOAT_EQ(ir.w, r.w);
}

TEST_F(UiTest, ScaleActsAboutThePivotOnTheSubtree) {
  Node* panel = Widget("panel", canvas);
  panel->GetComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100});
  Node* child = Widget("child", panel);
  child->GetComponent<RectTransform>()->Stretch();
  panel->SetLocalScale({0.5f, 0.5f, 1});
  Rect r = child->GetComponent<RectTransform>()->CanvasRect();
  // The child fills the panel and so shrinks with it from 200 to 100, while the shared centre
  // stays where it was.
  EXPECT_FLOAT_EQ(r.w, 100);
  EXPECT_FLOAT_EQ(r.Center().x, 540);
  EXPECT_FLOAT_EQ(r.Center().y, 960);
}

TEST_F(UiTest, PickFindsTheTopMostRayTargetAndButtonsClick) {
  // Half the canvas size, so screen point (270, 480) is canvas point (540, 960), the middle of the
  // button.
  world.screen() = {540, 960};
  Node* back = Widget("back", canvas);
  back->GetComponent<RectTransform>()->Stretch();
  back->AddComponent<Image>();
  Node* btn = Widget("btn", canvas);
  // Created after back under the same parent, so it lies on top where the two overlap.
  btn->GetComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
  btn->AddComponent<Image>();
  int clicks = 0;
  btn->AddComponent<Button>()->AddListener([&] { ++clicks; });
  world.input().AddPicker(0, PickUi);

  EXPECT_EQ(PickUi({270, 480}), btn);
  EXPECT_EQ(PickUi({10, 10}), back);
  world.input().Push(PointerAction::Down, {270, 480});
  world.input().Push(PointerAction::Up, {270, 480});
  world.Tick(0.02f);
  EXPECT_EQ(clicks, 1);
  // Released elsewhere: no click.
  world.input().Push(PointerAction::Down, {270, 480});
  world.input().Push(PointerAction::Up, {10, 10});
  world.Tick(0.02f);
  EXPECT_EQ(clicks, 1);
  // A blocker on top takes the press.
  Node* blocker = Widget("blocker", canvas);
  blocker->GetComponent<RectTransform>()->Stretch();
  // Fully transparent, yet it still takes the press: picking does not depend on the alpha.
  blocker->AddComponent<Image>()->color = {0, 0, 0, 0};
  world.input().Push(PointerAction::Down, {270, 480});
  world.input().Push(PointerAction::Up, {270, 480});
  world.Tick(0.02f);
  EXPECT_EQ(clicks, 1);
  // With the blocker gone, only the interactable flag can hold back the direct Click below.
  blocker->SetActive(false);
  btn->GetComponent<Button>()->interactable = false;
  btn->GetComponent<Button>()->Click();
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, TextMetricsAndBestFit) {
  Node* n = Widget("t", canvas);
  auto* t = n->AddComponent<Text>();
  t->text = "12345";
  t->fontSize = 40;
  EXPECT_FLOAT_EQ(t->preferredWidth(), 0.55f * 40 * 5);
  t->bestFit = true;
  EXPECT_LT(t->FittedSize(60, 100), 40);
  // A wide box does not enlarge the text: fontSize is the upper limit of the fit.
  EXPECT_EQ(t->FittedSize(1000, 100), 40);
}

TEST_F(UiTest, CameraConvertsBothWays) {
  world.screen() = {540, 960};
  Node* camNode = world.CreateNode("cam");
  camNode->SetPosition({0, 0, -10});
  auto* cam = camNode->AddComponent<Camera>();
  cam->orthographicSize = 16;
  // The size of 16 is half the view height, so the top of the screen is y = 16. The third value is
  // the distance from the camera, and 10 in front of z = -10 is z = 0.
  Vec3 w = cam->ScreenToWorldPoint({270, 960, 10});
  EXPECT_NEAR(w.x, 0, 1e-5);
  EXPECT_NEAR(w.y, 16, 1e-5);
  EXPECT_NEAR(w.z, 0, 1e-5);
  // Half the view width is 16 * 540 / 960 = 9, so this point lies on the right edge.
  Vec3 s = cam->WorldToScreenPoint({9, -8, 0});
  Vec3 back = cam->ScreenToWorldPoint({s.x, s.y, 10});
  EXPECT_NEAR(back.x, 9, 1e-4);
  EXPECT_NEAR(back.y, -8, 1e-4);
}

}  // namespace
