/*
 * Rewrites the text of objects.cfg in one of two passes, chosen by the outline option. The extents
 * pass numbers zero type_id values (or all of them with renumber) and adds or replaces extents
 * entries. The outline pass adds or replaces tcoords entries for IOO objects or a named object.
 * Both passes read through Lines, copy each line to the output, and ask the ObjectSource only when
 * they write an entry. mark_objects then turns each LF back into CR LF when the input's first line
 * ended in CR LF.
 */
#include "qelmark/mark.h"

#include <cstring>

#include "base/text.h"
#include "qel/cfg_text.h"
#include "qel/config.h"

namespace qelmark {

namespace {

// A line longer than 80 characters comes back as several pieces, and each piece is treated as a
// line of its own.
constexpr size_t kLine = 80;
constexpr size_t kMaxOutlinePairs = 4096;

// Lines as a text-mode read gives them: CR LF read as LF, at most 80
// characters a piece, each piece ending after its line feed.
class Lines {
 public:
  explicit Lines(std::string_view text) : text_(text) {}
  // A returned piece is never empty, and false comes only at the end of the text. Example:
  // "a\r\nb" gives "a\n" and then "b".
  bool next(std::string& out) {
    out.clear();
    if (pos_ >= text_.size()) return false;
    while (out.size() < kLine && pos_ < text_.size()) {
      char c = text_[pos_];
      // A CR not followed by LF, such as a final lone CR, stays as an ordinary character.
      if (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') {
        ++pos_;
        continue;
      }
      out += c;
      ++pos_;
      if (c == '\n') break;
    }
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

bool contains(std::string_view line, const char* what) { return line.find(what) != std::string_view::npos; }

// The type name of a "type=" line: the text after '=', trailing blanks removed.
std::string type_of(std::string_view line) { return std::string(qel::value_of(line)); }

std::string extents_entry(const ObjectSource& src, const std::string& type) {
  std::array<int32_t, 9> e = src.extents(type);
  return base::strprintf("extents=%d %d %d %d %d %d %d %d %d\n", e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7],
                         e[8]);
}

// An object with no sub-objects gets no entry at all, not even "tcoords=".
std::string outline_entry(const ObjectSource& src, const std::string& type) {
  std::vector<std::pair<int32_t, int32_t>> offsets = src.sub_offsets(type);
  if (offsets.empty()) return {};
  src.print("creating tcoords entry ...\n");
  std::string out = "tcoords=";
  std::vector<std::pair<int32_t, int32_t>> written;
  for (const auto& o : offsets) {
    bool seen = false;
    // Pairs are kept in first-seen order without duplicates, and at most 4096 are written.
    for (const auto& w : written) seen |= w == o;
    if (seen || written.size() == kMaxOutlinePairs) continue;
    // A backslash and a line end follow every fourth pair. Example: six pairs give four pairs,
    // "\\\n", then two pairs. Each pair ends with a comma.
    if (!written.empty() && written.size() % 4 == 0) out += "\\\n";
    out += base::strprintf("%d,%d,", o.first, o.second);
    written.push_back(o);
  }
  // A blank line follows the entry.
  return out + "\n\n";
}

// A "type=" line moves from Looking to Inside. The next "[object]", "[end]" or "tcoords=" line
// closes the object. With a named object the state becomes Done, and no later object is examined.
std::string outline_pass(Lines& in, const Options& opt, const ObjectSource& src) {
  enum class State { Looking, Inside, Done } state = State::Looking;
  const bool named = !opt.object.empty();
  std::string out, line, type;
  while (in.next(line)) {
    if (state == State::Looking) {
      // Commented-out type lines are skipped.
      if (qel::has_key(line, "type=") && line[0] != ';') {
        type = type_of(line);
        if (!named) {
          // The descriptor is only looked up without a name. An unknown type goes down the
          // source's fatal path.
          if (src.descriptor_flags(type) & qel::kObjIoo) {
            src.print(base::strprintf("IOO Object %s found ... ", type.c_str()));
            state = State::Inside;
          }
        } else if (type == opt.object) {
          src.print(base::strprintf("Object %s found ... ", type.c_str()));
          state = State::Inside;
        }
      }
    } else if (state == State::Inside &&
               (contains(line, "[object]") || contains(line, "[end]") || qel::has_key(line, "tcoords="))) {
      bool tcoords = qel::has_key(line, "tcoords=");
      if (tcoords) src.print("tcoords entry exists\n");
      // An existing tcoords entry is kept unless an object is named or /all is given.
      bool replace = tcoords && (named || opt.force);
      if (replace) {
        src.print("removing existing tcoords entry ...\n");
        // The entry and its continuation lines go; the next line with '=' or
        // '[' or starting with ';' stays.
        bool more;
        // The old entry's lines are consumed, including blank lines. The line that stops the loop
        // is written after the new entry.
        while ((more = in.next(line)))
          if (contains(line, "=") || contains(line, "[") || line[0] == ';') break;
        // At the end of the text, the old tcoords line is cleared so it is not written again.
        if (!more) line.clear();
      }
      if (!tcoords || replace) out += outline_entry(src, type);
      state = named ? State::Done : State::Looking;
    }
    out += line;
  }
  // An object still open at the end of the file gets its entry there.
  if (state == State::Inside) out += outline_entry(src, type);
  return out;
}

// Found only turns into Inside, so the two act alike. type_id lines are only numbered while
// Searching, so one between "type=" and the object's end keeps its value.
std::string extents_pass(Lines& in, const Options& opt, const ObjectSource& src) {
  enum class State { Searching, Found, Inside } state = State::Searching;
  // One counter runs over the whole file, and the first number written is 1.
  int32_t number = 0;
  std::string out, line, type;
  while (in.next(line)) {
    if (state == State::Searching) {
      if (contains(line, "type_id=")) {
        // Numbered wherever it stands, also after ';'.
        if (qel::parse_int(qel::value_of(line)) == 0 || opt.renumber) {
          ++number;
          src.print(base::strprintf("Undefined type_id found, inserting %d...\n", number));
          // The text up to '=' is kept, including a leading "; ". Lines has already dropped any
          // CR.
          line = line.substr(0, line.find('=') + 1) + std::to_string(number) + "\n";
        }
      }
      out += line;
      // Without the extents option the pass never leaves Searching and only numbers type_id lines.
      if (qel::has_key(line, "type=") && line[0] != ';' && opt.extents) {
        type = type_of(line);
        src.print(base::strprintf("Object %s found ... ", type.c_str()));
        state = State::Found;
      }
      continue;
    }
    if (state == State::Found) state = State::Inside;
    if (qel::has_key(line, "extents=")) {
      // A named object is replaced whatever /all says. Any other object is replaced only with
      // /all.
      if (!opt.object.empty() && opt.object == type) {
        src.print(base::strprintf("inserting extent info for object \"%s\"...\n", type.c_str()));
        line = extents_entry(src, type);
      } else if (opt.force) {
        src.print("forcing update of extent info...\n");
        line = extents_entry(src, type);
      } else {
        src.print("extents entry exists ... skipping\n");
      }
      state = State::Searching;
    } else if (contains(line, "[object]") || contains(line, "[end]")) {
      src.print(base::strprintf("Object \"%s\" has no extent info, inserting ...\n", type.c_str()));
      out += extents_entry(src, type);
      state = State::Searching;
    }
    out += line;
  }
  if (state != State::Searching) {
    src.print(base::strprintf("Object \"%s\" has no extent info, inserting ...\n", type.c_str()));
    // An object still open at the end gets its entry there. A line end is added first if the text
    // lacked a final one.
    if (!out.empty() && out.back() != '\n') out += '\n';
    out += extents_entry(src, type);
  }
  return out;
}

}  // namespace

std::string usage_text() {
  return "QELMARK - object configuration utility for the QEL terrain engine\n"
         "USAGE: qelmark and any of the following:\n"
         "       [/e [object]],[/o [object]],[/n],[/all],[/copy]\n\n"
         "       only one of the following 3 options is allowed for each run!\n"
         "       /e    --> calculate extents\n"
         "       /n    --> autonumber all type_id entries\n"
         "       /o    --> calculate IOO outline texture coordinates\n\n"
         "       also the following overrides are supported\n"
         "       /all  --> force selected update for all objects (either /e or /o)\n"
         "       /copy --> copy the produced objects.new file over to objects.cfg\n";
}

bool parse_options(int argc, char** argv, Options& out, const std::function<void(const std::string&)>& print) {
  if (argc < 2) return false;
  for (int i = 1; i < argc; ++i) {
    std::string_view a = argv[i];
    if (a == "/all") {
      out.force = true;
      print("ForceUpdate mode selected\n");
    } else if (a == "/copy") {
      out.auto_copy = true;
      print("AutoCopy mode selected\n");
    } else if (a == "/n") {
      out.renumber = true;
      print("AutoNumber mode selected, renumbering all objects\n");
    } else if (a == "/o") {
      out.outline = true;
      print("GetOutline mode selected\n");
    } else if (a == "/e") {
      out.extents = true;
      print("AutoExtents mode selected, calculating extents for objects without an extents entry\n");
    } else if (a.find('/') == std::string_view::npos) {
      out.object = std::string(a);
    }
  }
  return true;
}

std::string mark_objects(std::string_view input, const Options& options, const ObjectSource& source) {
  Lines lines(input);
  // When both /o and /e are given, the outline pass wins.
  std::string out = options.outline ? outline_pass(lines, options, source) : extents_pass(lines, options, source);
  size_t first_lf = input.find('\n');
  // Only the first line decides the line ends. The first_lf == 0 check keeps the index from going
  // below zero.
  if (first_lf == std::string_view::npos || first_lf == 0 || input[first_lf - 1] != '\r') return out;
  std::string crlf;
  // The reserve leaves room for one CR per 16 characters.
  crlf.reserve(out.size() + out.size() / 16);
  for (char c : out) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  return crlf;
}

}  // namespace qelmark
