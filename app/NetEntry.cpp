// The network module: libcurl and its TLS stack, loaded at the first request.
#include "ModuleParts.h"
#include "platform/Http.h"

namespace app {
namespace {
std::unique_ptr<platform::HttpClient> Client() { return platform::MakeCurlHttpClient(); }
const NetParts kParts{.client = Client};
}  // namespace
}  // namespace app

extern "C" const app::NetParts* drovix_net_parts() { return &app::kParts; }
