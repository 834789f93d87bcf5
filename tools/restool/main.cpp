// restool: looks inside ".RES" resource libraries and builds new ones.
//   restool list LIB.RES
//   restool extract LIB.RES OUTDIR [MEMBER...]
//   restool build [-s|-l] LIB.RES FILE...
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/files.h"
#include "mfs/library_format.h"

namespace {

// Libraries are at most 4 GiB by their offsets; tools read them whole.
constexpr size_t kMaxLibraryBytes = size_t(1) << 32;

// Exit code 2 marks a bad command line; main falls back here for unknown commands and wrong
// argument counts.
int usage() {
  std::fprintf(stderr,
               "usage: restool list LIB.RES\n"
               "       restool extract LIB.RES OUTDIR [MEMBER...]\n"
               "       restool build [-s|-l] LIB.RES FILE...   (-s short layout, -l long layout, the default)\n");
  return 2;
}

// Reads the whole file (up to kMaxLibraryBytes) and parses it. On either failure it prints the
// reason and returns false, which callers turn into exit code 1. bytes goes back to the caller
// together with img.
bool load(const char* path, std::vector<uint8_t>& bytes, mfs::LibraryImage& img) {
  std::string err;
  auto data = base::read_file(path, kMaxLibraryBytes, &err);
  if (!data) {
    std::fprintf(stderr, "restool: %s\n", err.c_str());
    return false;
  }
  bytes = std::move(*data);
  auto parsed = mfs::parse_library(bytes, &err);
  if (!parsed) {
    std::fprintf(stderr, "restool: %s: %s\n", path, err.c_str());
    return false;
  }
  img = *parsed;
  return true;
}

int list(const char* path) {
  std::vector<uint8_t> bytes;
  mfs::LibraryImage img;
  if (!load(path, bytes, img)) return 1;
  std::printf("%s: %s layout, %zu members, directory at %u\n", path, img.header.long_entries ? "long" : "short",
              img.dir.size(), img.header.dir_offset);
  for (size_t i = 0; i < img.dir.size(); ++i) {
    std::string name = mfs::entry_display_name(img.dir[i], img.header.long_entries);
    // Record sizes are narrowed to 32 bits for printing. Members larger than kMaxMemberSize are
    // still listed, only marked.
    uint32_t size = uint32_t(img.record(i).size());
    std::printf("%5zu  %-12s  offset %10u  size %8u%s\n", i, name.c_str(), img.dir[i].offset, size,
                size > mfs::kMaxMemberSize ? "  (too big for the reader)" : "");
  }
  return 0;
}

// A stored name becomes a file name only when it cannot leave the folder.
bool safe_file_name(const std::string& n) {
  // Rejects empty, ".", "..", either slash and control characters, including DEL. out_dir + "/" +
  // name then stays directly inside out_dir; "../x", for example, fails on '/'.
  if (n.empty() || n == "." || n == "..") return false;
  for (char c : n)
    if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32 || c == 127) return false;
  return true;
}

// With no wanted names every member is extracted. Otherwise each wanted name is resolved with
// img.find, and a member is taken when any of them resolves to its index.
int extract(const char* path, const std::string& out_dir, const std::vector<std::string>& wanted) {
  std::vector<uint8_t> bytes;
  mfs::LibraryImage img;
  if (!load(path, bytes, img)) return 1;
  std::vector<bool> found(wanted.size(), false);
  int status = 0;
  for (size_t i = 0; i < img.dir.size(); ++i) {
    std::string name = mfs::entry_display_name(img.dir[i], img.header.long_entries);
    bool take = wanted.empty();
    for (size_t w = 0; w < wanted.size(); ++w)
      if (img.find(wanted[w]) == int(i)) take = found[w] = true;
    if (!take) continue;
    // An unsafe name only skips that member and sets status 1; a failed write, by contrast, stops
    // the whole extraction at once.
    if (!safe_file_name(name)) {
      std::fprintf(stderr, "restool: member %zu has a name that is not a file name; skipped\n", i);
      status = 1;
      continue;
    }
    std::string err;
    if (!base::write_file_atomic(out_dir + "/" + name, img.record(i), &err)) {
      std::fprintf(stderr, "restool: %s\n", err.c_str());
      return 1;
    }
  }
  // Wanted names that never resolved are reported only after every member has been tried.
  for (size_t w = 0; w < wanted.size(); ++w)
    if (!found[w]) {
      std::fprintf(stderr, "restool: %s has no member %s\n", path, wanted[w].c_str());
      status = 1;
    }
  return status;
}

// All files are read and added first, and the library is written only at the end. Every earlier
// failure returns before w.write, so those failures leave no output file.
int build(mfs::Layout layout, const char* out, const std::vector<std::string>& files) {
  mfs::LibraryWriter w(layout);
  for (const std::string& f : files) {
    std::string err;
    auto data = base::read_file(f, mfs::kMaxMemberSize, &err);
    if (!data) {
      std::fprintf(stderr, "restool: %s\n", err.c_str());
      return 1;
    }
    // With no '/', find_last_of gives npos and npos + 1 wraps to 0, so "a.pcx" stays whole;
    // "dir/a.pcx" becomes "a.pcx".
    std::string name = f.substr(f.find_last_of('/') + 1);
    // The writer can refuse a name, for example one that clashes in the short layout.
    if (!w.add(name, *data, &err)) {
      std::fprintf(stderr, "restool: %s\n", err.c_str());
      return 1;
    }
  }
  std::string err;
  if (!w.write(out, &err)) {
    std::fprintf(stderr, "restool: %s\n", err.c_str());
    return 1;
  }
  return 0;
}

}  // namespace

// Because argc >= 3, argv[2] exists before build inspects it for a flag.
int main(int argc, char** argv) {
  if (argc < 3) return usage();
  std::string cmd = argv[1];
  if (cmd == "list" && argc == 3) return list(argv[2]);
  if (cmd == "extract" && argc >= 4) return extract(argv[2], argv[3], std::vector<std::string>(argv + 4, argv + argc));
  if (cmd == "build") {
    int a = 2;
    mfs::Layout layout = mfs::Layout::Long;
    if (std::strcmp(argv[a], "-s") == 0 || std::strcmp(argv[a], "-l") == 0) {
      // The second character tells -s from -l; anything else at argv[2] is taken as the library
      // path.
      layout = argv[a][1] == 's' ? mfs::Layout::Short : mfs::Layout::Long;
      ++a;
    }
    // Only LIB.RES is required, so the FILE list may be empty. "build -s" alone gives a = 3 and
    // argc - a = 0, which falls to usage.
    if (argc - a < 1) return usage();
    return build(layout, argv[a], std::vector<std::string>(argv + a + 1, argv + argc));
  }
  return usage();
}
