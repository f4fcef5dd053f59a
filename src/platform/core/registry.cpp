// The registry of backends: the current one, and the window backend the
// program links, if any.
#include <optional>

#include "platform/core/backend.h"

namespace plat::detail {
namespace {

Backend* g_current = nullptr;

// Registered during static initialisation, so kept in a function's static
// rather than a global whose construction might come after the registering.
std::optional<WindowBackend>& registeredWindow() {
  static std::optional<WindowBackend> window;
  return window;
}

}  // namespace

Backend& backend() { return g_current != nullptr ? *g_current : headlessBackend(); }

void setBackend(Backend* b) { g_current = b; }

void registerWindowBackend(const WindowBackend& window) { registeredWindow() = window; }

const WindowBackend* windowBackend() {
  const auto& window = registeredWindow();
  return window ? &*window : nullptr;
}

}  // namespace plat::detail
