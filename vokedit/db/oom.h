// The editor's one out-of-memory stop: every allocation failure ends the
// editor, naming the operation that failed.
#pragma once
#include <functional>
#include <new>
#include <utility>

namespace vokedit {

// Runs before the stop writes its line: the shell leaves the drawing mode and
// frees what it can. The default does nothing.
void set_out_of_memory_hook(std::function<void()> hook);
// Where the stop writes "<operation>\n"; by default stderr.
void set_out_of_memory_log(std::function<void(const char* line)> log);

// Runs the hook, writes the operation's name and a newline, exits with code 1.
[[noreturn]] void out_of_memory_stop(const char* operation);

// Runs f; an allocation failure inside it is the stop for operation.
template <class F>
decltype(auto) guard_alloc(const char* operation, F&& f) {
  try {
    return std::forward<F>(f)();
  } catch (const std::bad_alloc&) {
    out_of_memory_stop(operation);
  }
}

}  // namespace vokedit
