/*
 * Measures strings with the real font and checks how the widths behave: they grow with the text,
 * scale with the size, take the widest line and drive best-fit sizing. The last test takes the
 * font away and expects the fixed estimate instead. The font files and the engine's text metrics
 * are shared state, so the tests that change them set them again before they end.
 */
#include <gtest/gtest.h>

#include "frontend/Fonts.h"
#include "frontend/TtfTextMetrics.h"

namespace {

class TextMetricsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(metrics.usesFont()) << "DejaVu Sans not found"; }
  frontend::TtfTextMetrics metrics;
};

TEST_F(TextMetricsTest, WidthGrowsWithLengthAndSize) {
  float one = metrics.Width("Level", 48, false);
  float two = metrics.Width("Level Level", 48, false);
  EXPECT_GT(one, 0);
  EXPECT_GT(two, one * 1.8f);
  EXPECT_GT(metrics.Width("Level", 96, false), one * 1.9f);
  EXPECT_EQ(metrics.Width("", 48, false), 0);
}

TEST_F(TextMetricsTest, WidthIsProportionalToTheSize) {
  float at40 = metrics.Width("Think before you pull", 40, false);
  float at80 = metrics.Width("Think before you pull", 80, false);
  // The tight tolerance rules out widths rounded to whole pixels at each size.
  EXPECT_NEAR(at80, 2 * at40, 1e-3f);
}

TEST_F(TextMetricsTest, ReadsLikeTheRealFontNotAFixedPitch) {
  // Proportional glyphs: a row of W is much wider than a row of i.
  EXPECT_GT(metrics.Width("WWWWWWWW", 48, false), 2.5f * metrics.Width("iiiiiiii", 48, false));
  // Bold is wider.
  EXPECT_GT(metrics.Width("Level 12", 48, true), metrics.Width("Level 12", 48, false));
  // Plausible size: "Level" at 48 is between 2 and 3.5 em wide.
  float w = metrics.Width("Level", 48, false);
  // At size 48 the bounds are 96 and 168.
  EXPECT_GT(w, 48 * 2.0f);
  EXPECT_LT(w, 48 * 3.5f);
}

TEST_F(TextMetricsTest, SeveralLinesMeasureTheWidest) {
  EXPECT_FLOAT_EQ(metrics.Width("short\nmuch longer line", 48, false), metrics.Width("much longer line", 48, false));
}

TEST_F(TextMetricsTest, BestFitShrinksRealTextToItsBox) {
  engine::SetTextMetrics(std::make_shared<frontend::TtfTextMetrics>());
  engine::Text text;
  text.text = "Watch a video to skip";
  text.fontSize = 60;
  text.bestFit = true;
  int fitted = text.FittedSize(400, 100);
  EXPECT_LT(fitted, 60);
  // The fitted size must be the largest that fits: it stays within 400 and one step more goes
  // over. The width is therefore the limit here, not the height of 100.
  EXPECT_LE(engine::GetTextMetrics().Width(text.text, fitted, false), 400);
  EXPECT_GT(engine::GetTextMetrics().Width(text.text, fitted + 1, false), 400);
  engine::SetTextMetrics(nullptr);
}

TEST(TextMetricsFallback, WithoutAFontItEstimates) {
  frontend::Fonts::Shared().SetFontFiles("/nonexistent/metrics_font.ttf", "/nonexistent/metrics_font_bold.ttf");
  frontend::TtfTextMetrics metrics;
  EXPECT_FALSE(metrics.usesFont());
  EXPECT_FLOAT_EQ(metrics.Width("abcd", 100, false), engine::FixedTextMetrics().Width("abcd", 100, false));
  // The same metrics object reports a font again after this call, so its answer is not fixed when
  // it is constructed.
  frontend::Fonts::Shared().SetFontFiles("", "");
  EXPECT_TRUE(metrics.usesFont());
}

}  // namespace
