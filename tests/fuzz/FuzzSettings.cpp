// Settings files of any shape: reading never crashes, and whatever reads as
// settings stays within the nesting bound.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/JsonDepth.h"
#include "platform/Log.h"
#include "platform/Settings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  platform::SetLogSink([](platform::LogLevel, std::string_view, std::string_view) {});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  const auto settings = platform::Settings::FromJson(text, &error);
  if (settings) {
    if (!platform::JsonNestingProblem(text).empty()) std::abort();
    for (const char* key : {"support", "privacy", "promoHost", "packageId", ""}) (void)settings->Get(key, "d");
  } else if (error.empty()) {
    std::abort();  // a refusal always says why
  }
  return 0;
}
