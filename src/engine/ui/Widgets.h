#pragma once
// UI widgets drawn on a node with a RectTransform: canvas, image, text, button,
// slider. The front end draws them; the input step routes presses to the
// top-most widget that takes rays.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

/// Root of a UI tree; higher sortingOrder draws on top and takes rays first.
class Canvas final : public Component {
 public:
  int sortingOrder = 0;
  std::string_view TypeName() const override { return "Canvas"; }
};

enum class FillMethod { Horizontal, Vertical, Radial };

class Image final : public Component {
 public:
  Color color{1, 1, 1, 1};
  std::string sprite;          // texture key; empty: a plain rectangle
  float fillAmount = 1;        // 0..1, for filled images
  bool filled = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  float cornerRadius = 0;      // canvas units, for rounded panels
  bool raycastTarget = true;
  std::string_view TypeName() const override { return "Image"; }
};

enum class TextAlign { Left, Center, Right };

class Text final : public Component {
 public:
  std::string text;
  int fontSize = 48;
  Color color{1, 1, 1, 1};
  TextAlign alignment = TextAlign::Center;
  bool bold = false;
  bool bestFit = false;  // shrink between minSize and fontSize to fit the rectangle
  int minSize = 10;
  bool autoSize = true;  // the text's own rectangle follows its content
  bool raycastTarget = false;

  /// Width of the text at fontSize, canvas units.
  float preferredWidth() const;
  /// The size bestFit draws at in the given rectangle width.
  int FittedSize(float width, float height) const;
  std::string_view TypeName() const override { return "Text"; }
};

/// Measures text; the front end installs real font metrics.
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  /// Width in canvas units of text drawn at fontSize.
  virtual float Width(std::string_view text, int fontSize, bool bold) = 0;
};

/// Deterministic stand-in: 0.55 × fontSize per character (digits included).
class FixedTextMetrics final : public TextMetrics {
 public:
  float Width(std::string_view text, int fontSize, bool bold) override;
};

void SetTextMetrics(std::shared_ptr<TextMetrics> metrics);
TextMetrics& GetTextMetrics();

class Button final : public Component {
 public:
  bool interactable = true;
  bool pressed = false;  // pointer is down on it (drawn darker)
  std::vector<std::function<void()>> onClick;

  void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
  /// Runs the listeners when interactable, as a click does.
  void Click();
  void OnPointerDown(const PointerEventData&) override { pressed = true; }
  void OnPointerUp(const PointerEventData&) override { pressed = false; }
  void OnPointerClick(const PointerEventData&) override { Click(); }
  std::string_view TypeName() const override { return "Button"; }
};

class Slider final : public Component {
 public:
  float minValue = 0;
  float maxValue = 100;
  float value = 0;
  Color fillColor{1, 1, 1, 1};
  Color backColor{0, 0, 0, 0.3f};
  float Normalized() const { return maxValue > minValue ? (value - minValue) / (maxValue - minValue) : 0; }
  std::string_view TypeName() const override { return "Slider"; }
};

/// Clips its node's subtree to the node's rectangle: drawn only inside it, and
/// only inside it do the subtree's widgets take rays.
class RectMask final : public Component {
 public:
  std::string_view TypeName() const override { return "RectMask"; }
};

/// Picks the top-most active widget that takes rays under a screen point.
Node* PickUi(Vec2 screenPosition);

}  // namespace engine
