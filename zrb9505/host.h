// Host hooks: window messages to the client and the window check. Posts made
// while a driver is locked are queued on the posting thread and delivered by
// flush_posts() once its locks are released, so a host's queue lock is never
// taken inside the library's locks.
#pragma once
#include <cstdint>

namespace zrb {

void post(uint32_t window, uint32_t message, uintptr_t wparam, intptr_t lparam);
void flush_posts();
bool is_window(uint32_t window);

}  // namespace zrb
