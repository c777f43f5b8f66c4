/*
 * Gathers the facts for choosing between GPU and software drawing. GpuDevicePresent looks at the
 * environment and device files, so it works before any GL context exists. CurrentGlRenderer needs
 * a current context, and the string it returns is the kind IsSoftwareRasteriser searches for known
 * CPU drivers.
 */
#include "frontend/RendererChoice.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace frontend {

std::optional<RendererMode> ParseRendererMode(std::string_view name) {
  if (name == "auto") return RendererMode::Auto;
  if (name == "software") return RendererMode::Software;
  if (name == "gpu") return RendererMode::Gpu;
  return std::nullopt;
}

// Searches a lower-case copy for part of a name, so "Mesa llvmpipe (LLVM)" matches "llvmpipe". An
// empty string matches nothing and gives false.
bool IsSoftwareRasteriser(std::string_view glRenderer) {
  std::string lower(glRenderer);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  // Mesa's gallium and classic CPU drivers, Mesa's Vulkan one under zink, and
  // the names Windows and macOS give theirs.
  constexpr std::array<std::string_view, 8> kNames{"llvmpipe", "softpipe", "swrast", "software rasterizer",
                                                   "lavapipe", "swr",      "basic render", "apple software"};
  return std::any_of(kNames.begin(), kNames.end(), [&](std::string_view n) { return lower.find(n) != std::string::npos; });
}

bool GpuDevicePresent() {
#if defined(__linux__) && !defined(__ANDROID__)
  // Asking GL itself would load the CPU rasteriser into this process, and its
  // memory stays after the context goes.
  const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  // Unset, empty, "0" and "false" all count as not forced; "1" ends the search here.
  if (forced && *forced && std::string_view(forced) != "0" && std::string_view(forced) != "false") return false;
  namespace fs = std::filesystem;
  std::error_code ec;
  // These nodes lie outside /dev/dri, so the listing below would not find them.
  for (const char* node : {"/dev/nvidia0", "/dev/dxg"})
    if (fs::exists(node, ec)) return true;
  // With ec a missing directory ends the loop instead of throwing, and the answer is then false.
  for (fs::directory_iterator it("/dev/dri", ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.starts_with("card") || name.starts_with("renderD")) return true;
  }
  return false;
#else
  return true;
#endif
}

std::string CurrentGlRenderer() {
  if (!SDL_GL_GetCurrentContext()) return {};
  using GetString = const unsigned char*(SDLCALL*)(unsigned int);
  // Looked up at run time, so this code needs no direct link to a GL library.
  auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  constexpr unsigned int kGlRenderer = 0x1F01;
  const unsigned char* s = get ? get(kGlRenderer) : nullptr;
  return s ? std::string(reinterpret_cast<const char*>(s)) : std::string();
}

}  // namespace frontend
