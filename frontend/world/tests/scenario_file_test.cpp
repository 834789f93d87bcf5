// Scenario description files: both encodings, the sections and the scan.
#include <gtest/gtest.h>

#include <map>

#include "frontend/world/scenario_file.h"
#include "frontend/world/stored_form.h"

namespace {

using scenario::Bytes;
using Lines = std::vector<std::string>;

// Returns the text's bytes unchanged, the unencoded form in which section() splits lines at CR LF.
Bytes plain(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Concatenates each line's encoded record, so a test file in the record encoding is just its
// lines' records back to back.
Bytes records(std::initializer_list<std::string_view> lines) {
  Bytes out;
  for (std::string_view l : lines) {
    const Bytes r = scenario::encode_record_line(l);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// A record whose text is not padded to whole blocks: the last block of the
// text is scrambled together with the sum's bytes and what follows them.
Bytes partial_record(std::string_view text, uint8_t after) {
  // For "[description]" (13 characters) n is 17 and buf gets (13 + 7) / 8 * 8 + 4 = 20 bytes: 13
  // of text, 4 zeros for the sum and 3 of `after`.
  std::vector<uint8_t> buf(text.begin(), text.end());
  const size_t n = text.size() + 4;
  buf.resize((text.size() + 7) / 8 * 8 + 4, after);  // what lies beyond the record when it was stored
  // The four places the sum will occupy are zeroed before the store, so only `after` differs
  // between two calls with the same text.
  for (size_t i = text.size(); i < text.size() + 4; ++i) buf[i] = 0;
  const uint32_t sum = stored_form_store(buf, n);
  // The result is one length byte (text plus four sum bytes), the text bytes of buf as left by the
  // store, then the sum low byte first; the `after` bytes are never copied.
  Bytes out(1 + n);
  out[0] = uint8_t(n);
  std::copy(buf.begin(), buf.begin() + long(text.size()), out.begin() + 1);
  for (size_t b = 0; b < 4; ++b) out[1 + text.size() + b] = uint8_t(sum >> (8 * b));
  return out;
}

// `want` is nullopt when the section must not be found; `max` caps the number of lines returned,
// SIZE_MAX meaning no cap.
struct Case {
  const char* what;
  Bytes bytes;
  const char* name;
  std::optional<Lines> want;
  size_t max = SIZE_MAX;
};

TEST(ScenarioFile, Sections) {
  const std::string long_line(300, 'x');
  Bytes bad_first = records({"[description]", "SCRAMBLED"});
  bad_first[1 + 16] ^= 1;  // the first record's sum no longer matches
  Bytes qa_plain = plain("[QA]\r\n");
  // Twenty lines "qa" to "qt" follow [QA], two more than the cap of 18 used below.
  for (int i = 0; i < 20; ++i) qa_plain.insert(qa_plain.end(), {'q', uint8_t('a' + i), '\r', '\n'});
  Lines qa18;
  for (int i = 0; i < 18; ++i) qa18.push_back(std::string("q") + char('a' + i));
  Bytes short_record = records({"[description]", "ONE"});
  short_record.push_back(3);  // n below 4 ends the reading
  const Bytes tail = records({"TWO"});
  short_record.insert(short_record.end(), tail.begin(), tail.end());
  Bytes cut = records({"[description]", "WHOLE"});
  const Bytes partial = records({"LOST"});
  // Dropping the last three bytes leaves the second record incomplete, so only the whole one
  // before it is read.
  cut.insert(cut.end(), partial.begin(), partial.end() - 3);  // the data ends inside a record
  const Case cases[] = {
      {"plain", plain("[scenario]\r\nTITLE\r\n[description]\r\nA B\r\n\r\nC\r\n[QA]\r\nq\r\n"), "[description]",
       Lines{"A B", "", "C"}},
      {"record", records({"[scenario]", "TITLE", "[description]", "TWELVE CHARS", "", "C"}), "[description]",
       Lines{"TWELVE CHARS", "", "C"}},
      {"bad first sum: read as plain", bad_first, "[description]", std::nullopt},
      {"bad first sum, plain text", plain("[description]\r\nX\r\n"), "[description]", Lines{"X"}},
      {"n below 4 ends the records", short_record, "[description]", Lines{"ONE"}},
      {"a record cut by the end", cut, "[description]", Lines{"WHOLE"}},
      {"lone CR ends the reading", plain("[description]\r\nA\r\nB\rC\r\n"), "[description]", Lines{"A"}},
      {"lone LF ends a line", plain("[description]\nA\nB"), "[description]", Lines{"A", "B"}},
      {"300 characters cut to 256", plain("[description]\r\n" + long_line + "\r\nNEXT\r\n"), "[description]",
       Lines{std::string(256, 'x'), "NEXT"}},
      {"missing section", plain("[scenario]\r\nT\r\n"), "[description]", std::nullopt},
      {"names are case-sensitive", plain("[DESCRIPTION]\r\nA\r\n"), "[description]", std::nullopt},
      {"the name is compared over its length", plain("[description] of it\r\nA\r\n"), "[description]",
       Lines{"A"}},
      {"[QA] at most 18", qa_plain, "[QA]", qa18, 18},
  };
  // SCOPED_TRACE tags any failure with the case's description.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(scenario::section(c.bytes, c.name, c.max), c.want);
  }
}

TEST(ScenarioFile, RecordFormNeverReadsBeyondItsRecord) {
  // The same record stored over different following bytes reads alike: the
  // unscrambling works on the record, the sum's bytes and zeros.
  const Bytes a = partial_record("[description]", 0), b = partial_record("[description]", 0xEE);
  // The size depends only on the text, so the two encodings can be compared byte for byte through
  // record_lines.
  ASSERT_EQ(a.size(), b.size());
  Bytes a_then = a, b_then = b;
  // Different bytes after the record must not change what is read, and the record still gives
  // exactly one line.
  a_then.push_back(0x00);
  b_then.push_back(0xFF);
  EXPECT_EQ(scenario::record_lines(a_then), scenario::record_lines(b_then));
  EXPECT_EQ(scenario::record_lines(a_then).size(), 1u);
  // A record that holds only its sum is an empty line.
  EXPECT_EQ(scenario::record_lines(records({""})), Lines{""});
}

// The title is the first non-empty line after [scenario]; reaching another section first, or an
// empty file, gives no title.
TEST(ScenarioFile, Titles) {
  EXPECT_EQ(scenario::title(plain("[scenario]\r\n\r\nFIRST\r\nSECOND\r\n")), "FIRST");
  EXPECT_EQ(scenario::title(records({"[scenario]", "", "RECORDED"})), "RECORDED");
  EXPECT_EQ(scenario::title(plain("[scenario]\r\n\r\n[description]\r\nX\r\n")), std::nullopt);
  EXPECT_EQ(scenario::title(plain("")), std::nullopt);
}

// file_name puts the number in the four digits as number times 100; number_of reads those digits
// back, ignoring a directory prefix, and gives -1 for a non-digit or a name too short.
TEST(ScenarioFile, NamesAndNumbers) {
  EXPECT_EQ(scenario::file_name(0), "ORRK0000.DES");
  EXPECT_EQ(scenario::file_name(42), "ORRK4200.DES");
  EXPECT_EQ(scenario::number_of("SCRIPTS\\ORRK0300.DES"), 3);
  EXPECT_EQ(scenario::number_of("ORRK9900.DES"), 99);
  EXPECT_EQ(scenario::number_of("ORRKX100.DES"), -1);
  EXPECT_EQ(scenario::number_of("ORRK"), -1);
}

TEST(ScenarioFile, ScanPrefersLooseFilesAndKeepsNamesAsFound) {
  std::map<std::string, Bytes> loose, members;
  members["ORRK0000.DES"] = plain("[scenario]\r\nFREE FLIGHT\r\n");
  members["ORRK0300.DES"] = plain("[scenario]\r\nLIBRARY THREE\r\n");
  loose["SCRIPTS\\ORRK0300.DES"] = records({"[scenario]", "LOOSE THREE"});
  members["ORRK4200.DES"] = plain("no sections\r\n");
  loose["SCRIPTS\\ORRK9900.DES"] = plain("[scenario]\r\nLAST\r\n");
  // Builds a lookup over a map held by reference, returning a copy of the bytes or nullopt for an
  // unknown name.
  auto from = [](std::map<std::string, Bytes>& m) {
    return [&m](const std::string& n) -> std::optional<Bytes> {
      auto it = m.find(n);
      return it == m.end() ? std::nullopt : std::optional<Bytes>(it->second);
    };
  };
  const scenario::Source src{from(loose), from(members)};
  const auto found = scenario::scan(src);
  // Four results: numbers 0, 3 (the loose file only, its library twin not repeated), 42 and 99, in
  // that order.
  ASSERT_EQ(found.size(), 4u);
  const std::pair<std::string, std::string> want[] = {{"ORRK0000.DES", "FREE FLIGHT"},
                                                      {"SCRIPTS\\ORRK0300.DES", "LOOSE THREE"},
                                                      {"ORRK4200.DES", "Can't find [scenario]"},
                                                      {"SCRIPTS\\ORRK9900.DES", "LAST"}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(found[i].file, want[i].first);
    EXPECT_EQ(found[i].title, want[i].second);
    EXPECT_EQ(found[i].number, scenario::number_of(found[i].file));
  }
  EXPECT_EQ(scenario::read(src, "SCRIPTS\\ORRK0300.DES"), loose["SCRIPTS\\ORRK0300.DES"]);
  EXPECT_EQ(scenario::read(src, "ORRK0300.DES"), members["ORRK0300.DES"]);
  EXPECT_EQ(scenario::read(src, "SCRIPTS\\ORRK0000.DES"), std::nullopt);
}

}  // namespace
