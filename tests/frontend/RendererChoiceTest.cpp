/*
 * Checks the two decisions behind the choice of renderer: whether a driver's name means drawing on
 * the CPU, and which mode a setting's text selects.
 */
#include <gtest/gtest.h>

#include "frontend/RendererChoice.h"

namespace {

struct GlCase {
  const char* renderer;
  bool software;
};

class RasteriserTest : public ::testing::TestWithParam<GlCase> {};

TEST_P(RasteriserTest, TellsCpuRasterisersFromGpus) {
  EXPECT_EQ(frontend::IsSoftwareRasteriser(GetParam().renderer), GetParam().software) << GetParam().renderer;
}

// The match ignores case and finds a name inside a longer one, as with llvmpipe behind zink.
// "LLVM" alone must not match, because the AMD driver's name mentions it too. An empty name counts
// as a GPU.
INSTANTIATE_TEST_SUITE_P(
    Names, RasteriserTest,
    ::testing::Values(GlCase{"llvmpipe (LLVM 15.0.6, 256 bits)", true}, GlCase{"softpipe", true},
                      GlCase{"Software Rasterizer", true}, GlCase{"Mesa DRI swrast", true},
                      GlCase{"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", true},
                      GlCase{"LLVMPIPE", true}, GlCase{"Microsoft Basic Render Driver", true},
                      GlCase{"Apple Software Renderer", true},
                      GlCase{"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
                      GlCase{"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-13-amd64)", false},
                      GlCase{"NVIDIA GeForce RTX 3060/PCIe/SSE2", false}, GlCase{"virgl", false},
                      GlCase{"Apple M1", false}, GlCase{"", false}));

// Names must match exactly, including case: "GPU" gives no mode, although "gpu" does. An unknown
// name gives nullopt and not Auto, so the caller can tell a mistake from a choice.
TEST(RendererMode, ParsesTheThreeNamesAndNothingElse) {
  struct Case {
    const char* name;
    std::optional<frontend::RendererMode> mode;
  };
  for (const Case& c : {Case{"auto", frontend::RendererMode::Auto}, Case{"software", frontend::RendererMode::Software},
                        Case{"gpu", frontend::RendererMode::Gpu}, Case{"GPU", std::nullopt}, Case{"", std::nullopt},
                        Case{"opengl", std::nullopt}})
    EXPECT_EQ(frontend::ParseRendererMode(c.name), c.mode) << c.name;
}

}  // namespace
