#pragma once
// Small builders for the authored screens: panels, labels, buttons, pills.
#include <functional>
#include <string>

#include "engine/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Widgets.h"

namespace game::ui {

/// The game's palette.
namespace palette {
inline constexpr engine::Color kInk{0.13f, 0.15f, 0.22f, 1};
inline constexpr engine::Color kWhite{1, 1, 1, 1};
inline constexpr engine::Color kPanel{0.98f, 0.97f, 0.94f, 1};
inline constexpr engine::Color kDim{0, 0, 0, 0.55f};
inline constexpr engine::Color kAccent{1.0f, 0.62f, 0.16f, 1};
inline constexpr engine::Color kGreen{0.30f, 0.78f, 0.42f, 1};
inline constexpr engine::Color kBlue{0.25f, 0.55f, 0.95f, 1};
inline constexpr engine::Color kRed{0.93f, 0.33f, 0.33f, 1};
inline constexpr engine::Color kGold{1.0f, 0.80f, 0.20f, 1};
inline constexpr engine::Color kPill{0, 0, 0, 0.28f};
}  // namespace palette

/// A node with a rectangle: anchors (min, max), position and size in canvas units.
engine::Node* Rect(engine::Node* parent, std::string name, engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                   engine::Vec2 pos, engine::Vec2 size, engine::Vec2 pivot = {0.5f, 0.5f});
/// A full-size child of parent.
engine::Node* Fill(engine::Node* parent, std::string name);
engine::Image* AddImage(engine::Node* n, engine::Color color, float cornerRadius = 0, bool raycast = true);
engine::Text* Label(engine::Node* parent, std::string name, std::string text, int size, engine::Color color,
                    engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 box, bool bold = true);
/// Space kept between a button's edges and its caption, canvas units.
float ButtonPaddingX(engine::Vec2 size);
float ButtonPaddingY(engine::Vec2 size);
/// A rounded button with a caption inside its padding; onClick runs on a click (and plays "Click").
engine::Button* MakeButton(engine::Node* parent, std::string name, std::string caption, engine::Color color,
                           engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size, std::function<void()> onClick,
                           int fontSize = 56);
/// A coin counter: a pill (the text's parent) with a coin disc and the balance text.
engine::Text* CoinPill(engine::Node* parent, std::string name, engine::Vec2 anchor, engine::Vec2 pos);

}  // namespace game::ui
