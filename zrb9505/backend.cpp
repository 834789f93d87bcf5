/*
 * Holds the process-wide back end behind g_mu: backend() creates it lazily from ZRB_OUTPUT,
 * select_backend replaces it, and g_manual caches whether the current one is the manual back end.
 */
#include "zrb9505/backend.h"

#include <cstdlib>
#include <mutex>

#include "base/text.h"

namespace zrb {
namespace {

std::mutex g_mu;
std::unique_ptr<Backend> g_backend;
bool g_manual = false;

std::unique_ptr<Backend> make(const std::string& name) {
  if (base::iequals(name, "sdl")) return make_sdl_backend();
  if (base::iequals(name, "wav")) return make_wav_backend();
  if (base::iequals(name, "manual")) return make_manual_backend();
  return nullptr;
}

}  // namespace

Backend& backend() {
  std::lock_guard lock(g_mu);
  if (!g_backend) {
    const char* env = std::getenv("ZRB_OUTPUT");
    // An unknown name falls back to the real device rather than to silence.
    g_backend = make(env ? env : "sdl");
    if (!g_backend) g_backend = make_sdl_backend();
    g_manual = base::iequals(g_backend->name(), "manual");
  }
  return *g_backend;
}

bool backend_is_manual() {
  // Ensures the back end exists; backend() takes and releases g_mu itself, so the mutex must be
  // locked only afterwards.
  backend();
  std::lock_guard lock(g_mu);
  return g_manual;
}

bool select_backend(const std::string& name) {
  // Built outside the lock; the assignment destroys the previous back end.
  auto b = make(name);
  if (!b) return false;
  std::lock_guard lock(g_mu);
  g_backend = std::move(b);
  g_manual = base::iequals(g_backend->name(), "manual");
  return true;
}

}  // namespace zrb
