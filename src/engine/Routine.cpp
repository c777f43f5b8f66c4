#include "engine/Routine.h"

#include <exception>
#include <string>

#include "platform/Log.h"

namespace engine {

// A routine that throws ends there; the frame loop goes on.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    platform::LogError("ENGINE", std::string("routine ended by an exception: ") + e.what());
  } catch (...) {
    platform::LogError("ENGINE", "routine ended by an unknown exception");
  }
}

}  // namespace engine
