/*
 * Checks that frontend::SceneFingerprint returns the same number for a world that looks the same
 * and another number once something drawn has changed. Scene builds a small world and keeps
 * pointers to its parts; a Change pairs a label with a function that alters one aspect through
 * those pointers. The parameterised test takes the fingerprint before and after one Change on a
 * fresh Scene, so no case can influence another.
 */
#include <gtest/gtest.h>

#include <functional>

#include "TestScene.h"
#include "frontend/SceneFingerprint.h"

namespace {

// One of everything the renderer draws.
struct Scene {
  // The nesting matters to the tests: the label with the text is a child of panel, which also
  // carries the image and the button, so hiding panel hides all three. The slider hangs directly
  // under the canvas and stays visible.
  Scene() {
    camera = fetest::AddCamera(world, {0.2f, 0.3f, 0.5f, 1});
    shape = fetest::AddShape(world, engine::ShapeKind::Box, engine::ShapeStyle::Wall, {1, 1, 1, 1}, {1, 2, 0}, {2, 1, 1});
    engine::Node* canvasNode = fetest::AddCanvas(world);
    canvas = canvasNode->GetComponent<engine::Canvas>();
    panel = fetest::AddWidget(world, canvasNode, {0, 0}, {400, 200});
    image = panel->AddComponent<engine::Image>();
    button = panel->AddComponent<engine::Button>();
    engine::Node* label = fetest::AddWidget(world, panel, {0, 0}, {300, 80});
    text = label->AddComponent<engine::Text>();
    text->text = "PLAY";
    slider = fetest::AddWidget(world, canvasNode, {0, -300}, {400, 40})->AddComponent<engine::Slider>();
    // Never played here, so the scene stays at rest until a test calls Play.
    effect = world.CreateNode("effect")->AddComponent<engine::ParticleSystem>();
  }
  engine::World world;
  engine::Camera* camera;
  engine::ShapeRenderer* shape;
  engine::Canvas* canvas;
  engine::Node* panel;
  engine::Image* image;
  engine::Button* button;
  engine::Text* text;
  engine::Slider* slider;
  engine::ParticleSystem* effect;
};

TEST(SceneFingerprint, ARestingSceneKeepsItsFingerprint) {
  Scene s;
  std::uint64_t before = frontend::SceneFingerprint(s.world);
  EXPECT_EQ(frontend::SceneFingerprint(s.world), before);
  // Passing time alone must not count, only what it changes in the picture.
  s.world.Tick(0.02f);  // nothing in it moves
  EXPECT_EQ(frontend::SceneFingerprint(s.world), before);
}

struct Change {
  const char* what;
  std::function<void(Scene&)> apply;
};

class SceneChangeTest : public ::testing::TestWithParam<Change> {};

TEST_P(SceneChangeTest, EveryDrawnChangeChangesTheFingerprint) {
  Scene s;
  std::uint64_t before = frontend::SceneFingerprint(s.world);
  GetParam().apply(s);
  EXPECT_NE(frontend::SceneFingerprint(s.world), before) << GetParam().what;
}

// Each entry has to differ from what Scene sets up, or the two fingerprints would match and the
// case fail. Some steps are tiny on purpose, such as 1 to 1.001 in position or 400 to 401 in
// width, so coarse rounding in the fingerprint is caught. A change without visible effect may
// count as well: "node added" creates a bare node that draws nothing. When the renderer starts to
// use another field, add an entry for it.
INSTANTIATE_TEST_SUITE_P(
    Changes, SceneChangeTest,
    ::testing::Values(
        Change{"node moved", [](Scene& s) { s.shape->node()->SetPosition({1.001f, 2, 0}); }},
        Change{"node turned", [](Scene& s) { s.shape->node()->SetEulerAngles({0, 0, 1}); }},
        Change{"node scaled", [](Scene& s) { s.panel->SetLocalScale({0.9f, 0.9f, 1}); }},
        Change{"node hidden", [](Scene& s) { s.panel->SetActive(false); }},
        Change{"node added", [](Scene& s) { s.world.CreateNode("new", s.panel); }},
        Change{"node reparented", [](Scene& s) { s.shape->node()->SetParent(s.effect->node(), false); }},
        Change{"component disabled", [](Scene& s) { s.image->SetEnabled(false); }},
        Change{"shape colour", [](Scene& s) { s.shape->color = {1, 0, 0, 1}; }},
        Change{"shape style", [](Scene& s) { s.shape->style = engine::ShapeStyle::Joint; }},
        Change{"shape hidden", [](Scene& s) { s.shape->visible = false; }},
        Change{"shape mark", [](Scene& s) { s.shape->mark = engine::ShapeMark::Star; }},
        Change{"shape sprite", [](Scene& s) { s.shape->sprite = "hand"; }},
        Change{"shape polygon", [](Scene& s) { s.shape->polygon.push_back({1, 1}); }},
        Change{"particles emitted", [](Scene& s) {
          s.effect->Play();
          // Lets the system run one step after Play, so the fingerprint is taken of an effect in
          // motion.
          s.world.Tick(0.02f);
        }},
        Change{"camera background", [](Scene& s) { s.camera->backgroundColor = {0, 0, 0, 1}; }},
        Change{"camera zoom", [](Scene& s) { s.camera->orthographicSize = 12; }},
        Change{"canvas order", [](Scene& s) { s.canvas->sortingOrder = 3; }},
        Change{"layout moved", [](Scene& s) { s.panel->GetComponent<engine::RectTransform>()->anchoredPosition = {0, 5}; }},
        Change{"layout resized", [](Scene& s) { s.panel->GetComponent<engine::RectTransform>()->sizeDelta = {401, 200}; }},
        Change{"image colour", [](Scene& s) { s.image->color.a = 0.5f; }},
        Change{"image sprite", [](Scene& s) { s.image->sprite = "coin"; }},
        Change{"image fill", [](Scene& s) { s.image->fillAmount = 0.5f; }},
        Change{"image corners", [](Scene& s) { s.image->cornerRadius = 8; }},
        Change{"text string", [](Scene& s) { s.text->text = "PLAY!"; }},
        Change{"text size", [](Scene& s) { s.text->fontSize = 40; }},
        Change{"text colour", [](Scene& s) { s.text->color = {0, 0, 0, 1}; }},
        Change{"text bold", [](Scene& s) { s.text->bold = true; }},
        Change{"text alignment", [](Scene& s) { s.text->alignment = engine::TextAlign::Left; }},
        Change{"button pressed", [](Scene& s) { s.button->pressed = true; }},
        Change{"button disabled", [](Scene& s) { s.button->interactable = false; }},
        Change{"slider value", [](Scene& s) { s.slider->value = 40; }},
        Change{"slider colour", [](Scene& s) { s.slider->fillColor = {0, 1, 0, 1}; }}),
    [](const ::testing::TestParamInfo<Change>& info) {
      std::string name = info.param.what;
      // gtest accepts only letters, digits and underscores in parameter names, and they must be
      // unique, so "node moved" becomes "node_moved".
      for (char& c : name)
        if (c == ' ') c = '_';
      return name;
    });

TEST(SceneFingerprint, ChangesUnderAHiddenNodeDrawNothingNew) {
  Scene s;
  // Hidden before the first fingerprint, because hiding is itself a drawn change. The text sits on
  // a child of panel, so this also shows that an inactive parent leaves out its whole subtree.
  s.panel->SetActive(false);
  std::uint64_t before = frontend::SceneFingerprint(s.world);
  s.text->text = "hidden";
  s.image->color = {0, 0, 0, 1};
  EXPECT_EQ(frontend::SceneFingerprint(s.world), before);
}

}  // namespace
