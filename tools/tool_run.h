// Runs a tool's command line for its tests: the exit code and everything it
// wrote (standard error joined to standard output).
#pragma once
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace tool_test {

struct ToolRun {
  int code = -1;
  std::string out;
};

inline ToolRun run_tool(const std::string& command_line) {
  ToolRun r;
  FILE* p = ::popen((command_line + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = std::fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int st = ::pclose(p);
  r.code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

}  // namespace tool_test
