// qelmark's passes over "objects.cfg": extents and type numbers, or outline
// texture coordinates. The objects themselves come from a source the program
// connects to the 3D library, so the passes run on plain text.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qelmark {

struct Options {
  bool force = false;      // "/all"
  bool auto_copy = false;  // "/copy"
  bool renumber = false;   // "/n"
  bool outline = false;    // "/o"
  bool extents = false;    // "/e"
  std::string object;      // the last argument without '/'
};

// Reads the arguments (argv[0] is the program) and prints each option's
// confirmation. False: no arguments (the caller prints the usage).
bool parse_options(int argc, char** argv, Options& out, const std::function<void(const std::string&)>& print);
// The usage text.
std::string usage_text();

// What the passes need to know about objects. Each function ends the program
// through the fatal path when the object cannot be had.
struct ObjectSource {
  // The nine extent values in Extent3D order.
  std::function<std::array<int32_t, 9>(const std::string& type)> extents;
  // The (x, y) offsets of the object's sub-objects in list order.
  std::function<std::vector<std::pair<int32_t, int32_t>>(const std::string& type)> sub_offsets;
  // The descriptor flags of the configuration's object type.
  std::function<uint32_t(const std::string& type)> descriptor_flags;
  std::function<void(const std::string&)> print;
};

// One pass over the text of "objects.cfg", read as lines of at most 80
// characters; returns the text of "objects.new". Line ends follow the input
// (CR LF when its first line ends so).
std::string mark_objects(std::string_view input, const Options& options, const ObjectSource& source);

}  // namespace qelmark
