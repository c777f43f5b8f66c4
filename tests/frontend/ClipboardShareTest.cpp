/*
 * Checks, with a hidden window open, that sharing puts the text on the system clipboard and that a
 * close request ends the shell's loop. The fixture opens the window first because SDL's clipboard
 * needs its video system, and skips the tests where no window can be opened.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/World.h"
#include "frontend/ClipboardShare.h"
#include "frontend/DesktopShell.h"

namespace {

// Needs a display (run the tests under xvfb-run to include these).
class ClipboardShareTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    frontend::ShellOptions options;
    options.width = 180;
    options.height = 320;
    options.hidden = true;
    options.vsync = false;
    options.software = true;
    if (!shell.Open(options, &error)) GTEST_SKIP() << "no display: " << error;
  }
  frontend::DesktopShell shell;
};

TEST_F(ClipboardShareTest, CopiesTheTextToTheClipboard) {
  frontend::ClipboardShare share;
  const std::string text = "Think before you pull!\nAndroid : https://play.example/drovix";
  EXPECT_EQ(share.ShareText(text, "Share your high score"), platform::ShareResult::Copied);
  char* got = SDL_GetClipboardText();
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(std::string(got), text);
  // SDL hands over a copy that the caller must release with SDL_free.
  SDL_free(got);
}

TEST_F(ClipboardShareTest, RequestCloseEndsTheLoopAfterTheFrame) {
  engine::World world;
  int frames = 0;
  ASSERT_TRUE(shell.Run(world, [&] {
    if (++frames == 2) shell.RequestClose();
  }, 5.0));
  EXPECT_EQ(frames, 2);
  EXPECT_TRUE(shell.closeRequested());
}

}  // namespace
