// The audio module: SDL2_mixer and its decoders, loaded only when a window
// opens to play.
#include "ModuleParts.h"
#include "frontend/SdlAudioDevice.h"

namespace app {
namespace {
std::shared_ptr<engine::AudioDevice> Open() { return std::make_shared<frontend::SdlAudioDevice>(); }
const AudioParts kParts{.open = Open};
}  // namespace
}  // namespace app

extern "C" const app::AudioParts* drovix_audio_parts() { return &app::kParts; }
