// The browser build has no libcurl: requests fail as offline ones do, and the
// game goes on without the feed and the downloaded pictures.
#include "platform/Http.h"

namespace platform {

std::unique_ptr<HttpClient> MakeNetworkHttpClient() { return std::make_unique<OfflineHttpClient>(); }

}  // namespace platform
