// Grid layout, masks and the scroll view.
#include <gtest/gtest.h>

#include "engine/World.h"
#include "engine/ui/GridLayout.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"

using namespace engine;

namespace {

class LayoutTest : public ::testing::Test {
 protected:
  // Anchors the box to its parent's centre, so pos is an offset from there. With rays set it also
  // gets an Image, which lets PickUi hit it.
  Node* Box(std::string name, Node* parent, Vec2 pos, Vec2 size, bool rays = false) {
    Node* n = world.CreateNode(std::move(name), parent);
    n->AddComponent<RectTransform>()->Set({0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    if (rays) n->AddComponent<Image>();
    return n;
  }
  World world;
  // Declared after world because the initialiser creates nodes in it, and members are initialised
  // in declaration order.
  Node* canvas = [this] {
    Node* c = world.CreateNode("canvas");
    c->AddComponent<Canvas>();
    c->AddComponent<RectTransform>()->Stretch();
    return c;
  }();
};

TEST_F(LayoutTest, GridPlacesActiveChildrenInRowsOfCentredColumns) {
  Node* area = Box("area", canvas, {0, 0}, {700, 1000});  // x 190..890, top 1460
  auto* grid = area->AddComponent<GridLayoutGroup>();
  grid->cellSize = {300, 350};
  grid->spacing = {20, 20};
  grid->constraintCount = 2;
  std::vector<Node*> cells;
  // The 10 x 10 size is there to be replaced: Arrange must give each placed child the cell size.
  for (int i = 0; i < 4; ++i) cells.push_back(Box("cell", area, {}, {10, 10}));
  cells[1]->SetActive(false);  // hidden children take no cell
  grid->Arrange();
  struct Want {
    int cell;
    float x, y;  // bottom-left corner
  };
  // Two columns take 300 + 20 + 300 = 620 of 700, leaving 40 on each side: x is 190 + 40 = 230,
  // then 230 + 320 = 550. The first row's bottom is 1460 - 350 = 1110, the next 370 lower at 740.
  // With cell 1 hidden, cell 2 moves up into the first row and cell 3 opens the second.
  for (const Want& w : {Want{0, 230, 1110}, Want{2, 550, 1110}, Want{3, 230, 740}}) {
    SCOPED_TRACE(w.cell);
    Rect r = cells[static_cast<std::size_t>(w.cell)]->GetComponent<RectTransform>()->CanvasRect();
    EXPECT_FLOAT_EQ(r.x, w.x);
    EXPECT_FLOAT_EQ(r.y, w.y);
    EXPECT_FLOAT_EQ(r.w, 300);
    EXPECT_FLOAT_EQ(r.h, 350);
  }
}

TEST_F(LayoutTest, AMaskedSubtreeTakesRaysOnlyInsideTheMask) {
  Node* under = Box("under", canvas, {0, -400}, {100, 100}, true);  // drawn first
  Node* view = Box("view", canvas, {0, 0}, {400, 400});              // 340..740 x 760..1160
  auto* mask = view->AddComponent<RectMask>();
  Node* inside = Box("inside", view, {0, 0}, {100, 100}, true);
  Node* outside = Box("outside", view, {0, -400}, {100, 100}, true);  // over "under", below the mask
  // The second point is 960 - 400 = 560, the centre of both "under" and "outside" and lower than
  // the mask's bottom edge at 760.
  const Vec2 centre = CanvasToScreen({540, 960}), below = CanvasToScreen({540, 560});
  EXPECT_EQ(PickUi(centre), inside);
  EXPECT_EQ(PickUi(below), under);  // the masked widget is clipped away there
  mask->SetEnabled(false);
  // Without clipping, the widget drawn later wins where the two overlap.
  EXPECT_EQ(PickUi(below), outside);
}

TEST_F(LayoutTest, DraggingTheViewMovesItsContentWithinItsExtent) {
  // Pointer events find their widget through this picker; the view is built with rays on so that
  // the drag has something to hit.
  world.input().AddPicker(0, PickUi);
  Node* view = Box("view", canvas, {0, 0}, {400, 400}, true);
  view->AddComponent<RectMask>();
  auto* scroll = view->AddComponent<ScrollView>();
  Node* content = world.CreateNode("content", view);
  content->AddComponent<RectTransform>()->Stretch();
  scroll->content = content;
  for (int i = 0; i < 5; ++i) {
    Node* row = world.CreateNode("row", content);
    // Anchor and pivot are the top-left corner and y grows upwards, so each row goes 250 further
    // down with a negative offset.
    row->AddComponent<RectTransform>()->Set({0, 1}, {0, 1}, {0, -250.0f * static_cast<float>(i)}, {400, 200}, {0, 1});
  }
  EXPECT_FLOAT_EQ(scroll->MaxOffset(), 1200 - 400);  // rows reach 4 * 250 + 200 below the top

  const Vec2 start = CanvasToScreen({540, 800});
  // Ticks after each event so that press, move and release are handled in separate frames. A
  // positive dy drags upwards and raises the offset.
  auto drag = [&](float dy) {
    world.input().Push(PointerAction::Down, start);
    world.Tick(0.02f);
    const Vec2 to = CanvasToScreen({540, 800 + dy});
    world.input().Push(PointerAction::Move, to);
    world.Tick(0.02f);
    world.input().Push(PointerAction::Up, to);
    world.Tick(0.02f);
  };
  drag(300);
  EXPECT_NEAR(scroll->Offset(), 300, 0.5f);
  // The offset carries over between drags: 300 + 5000 is held at 800, and the next drag from 800
  // is held at 0.
  drag(5000);
  EXPECT_FLOAT_EQ(scroll->Offset(), 800);  // never past the last row
  drag(-5000);
  EXPECT_FLOAT_EQ(scroll->Offset(), 0);  // never above the first
}

}  // namespace
