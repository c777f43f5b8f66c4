#pragma once
// The optional parts of the drovix command, loaded on first use so that a
// command maps only the libraries it needs (docs/startup.md). Each loader
// tries once per process; a module that cannot be loaded is logged with its
// subsystem and the caller goes on without it.
#include <memory>

#include "ModuleParts.h"

namespace app {

/// The SDL front end (window, renderer, text, pictures); nullptr when missing.
const FrontendParts* Frontend();
/// SDL2_mixer's audio device; nullptr when the module is missing (play without sound).
std::shared_ptr<engine::AudioDevice> OpenMixerAudio();
/// The network client: loads libcurl's module at the first request, and fails
/// every request (as the offline client does) when it is missing.
std::unique_ptr<platform::HttpClient> MakeNetworkClient();
/// A picture check that loads the front end at the first picture; without it
/// no download counts as a picture.
std::unique_ptr<platform::ImageDecoder> MakeLazyImageDecoder();

}  // namespace app
