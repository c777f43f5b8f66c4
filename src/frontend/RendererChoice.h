#pragma once
// Which SDL renderer the window draws with. A GL driver that rasterises on the
// CPU (Mesa's llvmpipe on a machine without a GPU) costs far more memory and
// time than SDL's own software renderer, so by default such a driver is
// replaced by it.
#include <optional>
#include <string>
#include <string_view>

namespace frontend {

enum class RendererMode {
  Auto,      // the accelerated renderer, unless its GL driver rasterises in software
  Software,  // SDL's software renderer, never GL
  Gpu,       // the accelerated renderer whatever its driver
};

/// "auto", "software" or "gpu"; nullopt for anything else.
std::optional<RendererMode> ParseRendererMode(std::string_view name);
/// True when a GL_RENDERER string names a CPU rasteriser (llvmpipe, softpipe,
/// swrast, ...).
bool IsSoftwareRasteriser(std::string_view glRenderer);
/// False when this machine plainly has no GPU to drive (Linux: no DRM, NVIDIA
/// or WSL device node, or LIBGL_ALWAYS_SOFTWARE set), so that GL could only
/// rasterise on the CPU; true otherwise, and on other systems.
bool GpuDevicePresent();
/// The GL_RENDERER string of the current GL context; empty without one.
std::string CurrentGlRenderer();

}  // namespace frontend
