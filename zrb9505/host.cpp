/*
 * Keeps the host's two hooks in atomics. post() queues on the calling thread; flush_posts() hands
 * that thread's queue to the post hook in order.
 */
#include "zrb9505/host.h"

#include <atomic>
#include <vector>

#include "zrb9505/zrb9505.h"

namespace zrb {
namespace {

std::atomic<ZrbPostHook> g_post{nullptr};
std::atomic<ZrbIsWindowHook> g_is_window{nullptr};

struct Post {
  uint32_t window, message;
  uintptr_t wparam;
  intptr_t lparam;
};
thread_local std::vector<Post> t_pending;

}  // namespace

void post(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam) {
  // Window 0 is never posted to.
  if (window == 0) return;
  t_pending.push_back({window, message, wparam, lparam});
}

void flush_posts() {
  if (t_pending.empty()) return;
  std::vector<Post> posts;
  // Swapped out first, so posts made from inside the hook wait for the next flush.
  posts.swap(t_pending);
  ZrbPostHook hook = g_post.load(std::memory_order_acquire);
  // With no hook set, the queued posts are dropped.
  if (!hook) return;
  for (const Post& p : posts) hook(p.window, p.message, p.wparam, p.lparam);
}

bool is_window(uint32_t window) {
  ZrbIsWindowHook hook = g_is_window.load(std::memory_order_acquire);
  // With no hook, any nonzero window counts.
  if (!hook) return window != 0;
  return hook(window) != 0;
}

}  // namespace zrb

extern "C" uint32_t zrbSetHostHooks(ZrbPostHook post, ZrbIsWindowHook is_window) {
  zrb::g_post.store(post, std::memory_order_release);
  zrb::g_is_window.store(is_window, std::memory_order_release);
  return 0;
}
