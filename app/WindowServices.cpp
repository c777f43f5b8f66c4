/*
 * Replaces share and quit in a copy of the current services and keeps the others as they are.
 */
#include "WindowServices.h"

namespace app {

// share_ is declared before scope_, so it exists before its address is installed and outlives that
// use.
WindowServices::WindowServices(frontend::DesktopShell& shell) : scope_(With(shell, &share_)) {}

platform::Services WindowServices::With(frontend::DesktopShell& shell, platform::Share* share) {
  platform::Services s = platform::Get();
  s.share = share;
  s.quit = [&shell] { shell.RequestClose(); };
  return s;
}

}  // namespace app
