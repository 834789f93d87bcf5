/*
 * Binds the sound library's entry points at run time: the entry list in sound_entry_points.inc
 * expands to an index enum, a table of names with the slot each resolved address goes into, and
 * forwarding functions in fe::zrb. bind_sound_library loads the library on the first call, fills
 * the slots by dlsym and installs the host hooks; later calls only count uses, and the last
 * matching unbind clears the slots and closes the library. Each forwarder calls through its slot,
 * or returns the not-bound value when the slot is empty, so calls before binding or after
 * unbinding do not reach the library.
 */
#include "frontend/core/sound_binding.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <type_traits>

#include "platform/iowin32.h"

namespace fe {

namespace {

// Both macro kinds yield an index, so exported and missing entries share one numbering.
enum EntryIndex {
#define ORR_ZRB_EXPORTED(name) k_##name,
#define ORR_ZRB_MISSING(name) k_##name,
#include "frontend/core/sound_entry_points.inc"
#undef ORR_ZRB_EXPORTED
#undef ORR_ZRB_MISSING
  kEntryCount
};
static_assert(kEntryCount == kSoundEntryPoints);

void* g_entry[kEntryCount] = {};
void* g_library = nullptr;
int g_use_count = 0;
std::string g_file_override;

// Copies at most 31 characters; the value-initialised name keeps everything after them zero.
constexpr SoundBindingRow row(int index, const char* name) {
  SoundBindingRow r{&g_entry[index], {}};
  for (int i = 0; i < 31 && name[i]; ++i) r.name[i] = name[i];
  return r;
}

// The extra row with a null variable ends the table; bind_sound_library walks until it.
const SoundBindingRow kRows[kEntryCount + 1] = {
#define ORR_ZRB_EXPORTED(name) row(k_##name, #name),
#define ORR_ZRB_MISSING(name) row(k_##name, #name),
#include "frontend/core/sound_entry_points.inc"
#undef ORR_ZRB_EXPORTED
#undef ORR_ZRB_MISSING
    SoundBindingRow{nullptr, {}},
};

template <typename R>
R not_bound() {
  // A pointer return gives null, void gives nothing, and anything else gives kSoundNotBound
  // converted to the return type.
  if constexpr (std::is_pointer_v<R>) return nullptr;
  else if constexpr (std::is_void_v<R>) return;
  else return R(kSoundNotBound);
}

template <typename F>
struct Forward;
template <typename R, typename... A>
struct Forward<R(A...)> {
  template <int Index>
  static R call(A... a) {
    // The slot is read on every call, so a forwarder follows binding and unbinding as they happen.
    void* p = g_entry[Index];
    if (!p) return not_bound<R>();
    return reinterpret_cast<R (*)(A...)>(p)(a...);
  }
};

// The library's posts come from its own threads; the platform's queue takes
// them safely and the next pump hands them to the toolkit.
void post_hook(uint32_t, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  platform::PostAppMessage(message, uint64_t(wparam), uint64_t(lparam));
}
int is_window_hook(uint32_t window) { return window != 0 && window == platform::WindowId(); }

std::string program_folder() {
  char path[4096];
  // Reads the running executable's path through /proc, so the library beside it is found whatever
  // the working directory.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  path[n] = 0;
  std::string p(path);
  const size_t slash = p.rfind('/');
  return slash == std::string::npos ? std::string() : p.substr(0, slash);
}

void* open_library() {
  // An override path is tried alone, with no fallback.
  if (!g_file_override.empty()) return dlopen(g_file_override.c_str(), RTLD_NOW | RTLD_LOCAL);
  const std::string beside = program_folder();
  if (!beside.empty())
    if (void* h = dlopen((beside + "/libzrb9505.so").c_str(), RTLD_NOW | RTLD_LOCAL)) return h;
  // Otherwise the program's folder is tried first, then the dynamic loader's own search.
  return dlopen("libzrb9505.so", RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

const SoundBindingRow* sound_binding_table() { return kRows; }
int sound_library_use_count() { return g_use_count; }
void set_sound_library_file(const char* path) { g_file_override = path ? path : ""; }

uint32_t bind_sound_library() {
  // Already loaded: counts the use and returns 0 without resolving again.
  if (g_use_count != 0) {
    ++g_use_count;
    return 0;
  }
  g_library = open_library();
  if (!g_library) return kSoundNotBound;
  // A name the library lacks leaves its slot null, so that forwarder returns the not-bound value.
  for (const SoundBindingRow* r = kRows; r->variable; ++r) *r->variable = dlsym(g_library, r->name);
  // The host hooks are optional; a library without zrbSetHostHooks still binds.
  if (auto set_hooks = reinterpret_cast<decltype(&::zrbSetHostHooks)>(dlsym(g_library, "zrbSetHostHooks")))
    set_hooks(post_hook, is_window_hook);
  ++g_use_count;
  return 0;
}

uint32_t unbind_sound_library() {
  // Unbinding with no uses is ignored; only the call that takes the count to 0 unloads.
  if (g_use_count > 0 && --g_use_count == 0) {
    // The hooks are detached before the slots are cleared and the library is closed.
    if (auto set_hooks = reinterpret_cast<decltype(&::zrbSetHostHooks)>(dlsym(g_library, "zrbSetHostHooks")))
      set_hooks(nullptr, nullptr);
    for (void*& p : g_entry) p = nullptr;
    dlclose(g_library);
    g_library = nullptr;
  }
  return 0;
}

namespace zrb {
// Each exported entry gets a forwarder typed by the library's own declaration; a missing one takes
// its signature from namespace missing.
#define ORR_ZRB_EXPORTED(name) decltype(&::name) const name = &Forward<decltype(::name)>::call<k_##name>;
#define ORR_ZRB_MISSING(name) missing::name* const name = &Forward<missing::name>::call<k_##name>;
#include "frontend/core/sound_entry_points.inc"
#undef ORR_ZRB_EXPORTED
#undef ORR_ZRB_MISSING
}  // namespace zrb

}  // namespace fe
