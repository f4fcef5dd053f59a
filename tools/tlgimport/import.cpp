#include "tlgimport/import.h"

#include <pugixml.hpp>
#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "tlgbuild/betacode.h"
#include "tlgbuild/citation.h"
#include "tlgbuild/writer.h"

namespace tlgimport {
namespace fs = std::filesystem;
using tlgbuild::BuildError;
using tlgbuild::Corpus;
using tlgbuild::SourceAuthor;
using tlgbuild::SourceLine;
using tlgbuild::SourceWork;

namespace {

// The number in a TLG identifier ("tlg0012" gives 12), or 0.
int TlgNumber(std::string_view id, std::size_t digits) {
  if (id.size() != 3 + digits || id.substr(0, 3) != "tlg") return 0;
  int n = 0;
  for (const char c : id.substr(3)) {
    if (c < '0' || c > '9') return 0;
    n = n * 10 + (c - '0');
  }
  return n;
}

// Printable ASCII for names, titles and canon lines: letters lose their
// accents, Greek becomes its Beta Code, anything else is left out; blanks
// are collapsed.
std::string AsciiText(std::string_view utf8) {
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString decomposed = U_SUCCESS(status) ? nfd->normalize(text, status) : text;
  std::string out;
  for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
    const UChar32 c = decomposed.char32At(i);
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else if (c >= 0x21 && c < 0x7F) {
      out += static_cast<char>(c);
    } else if ((c >= 0x370 && c <= 0x3FF) || (c >= 0x1F00 && c <= 0x1FFF)) {
      std::string one;
      icu::UnicodeString(c).toUTF8String(one);
      const std::string beta = UnicodeToBeta(one, nullptr, BetaFlavour::kPattern);
      out += beta;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string Clip(std::string s, std::size_t max) {
  if (s.size() <= max) return s;
  s.resize(max);
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Text broken at blanks into lines of at most `width` characters.
std::vector<std::string> Fold(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    while (word.size() > width) {
      if (!line.empty()) lines.push_back(line);
      lines.push_back(word.substr(0, width));
      line.clear();
      word.erase(0, width);
    }
    if (!line.empty()) line += ' ';
    line += word;
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

void CountWords(const std::string& beta, WorkReport& report) {
  std::vector<std::string> words;
  tlgbuild::ExtractWords(beta, words);
  report.words += words.size();
}

// A citation field as the format holds it: 1 to 19 printable characters
// without blanks, a leading number of at most 32767.
bool GoodField(const std::string& v) {
  if (v.empty() || v.size() > tlgbuild::kMaxLevelValue) return false;
  if (!std::all_of(v.begin(), v.end(), [](char c) { return c > 0x20 && c < 0x7F && c != '.'; })) return false;
  std::size_t digits = 0;
  while (digits < v.size() && v[digits] >= '0' && v[digits] <= '9') ++digits;
  return digits <= 5 && (digits == 0 || std::stoul(v.substr(0, digits)) <= 32767);
}

std::string Dotted(const std::vector<std::string>& fields) {
  std::string out;
  for (const std::string& f : fields) out += (out.empty() ? "" : ".") + f;
  return out;
}

// The citation of a line as the format's level values, or the reason it
// cannot be one.
std::string ParseCitation(const SourceWork& work, const SourceLine& line, tlgbuild::CitationValues& values) {
  const int top = tlgbuild::kLevelCount - static_cast<int>(work.levels.size());
  values = {};
  std::size_t pos = 0;
  int level = top;
  const std::string& cit = line.citation;
  while (true) {
    const std::size_t dot = cit.find('.', pos);
    const std::string field = cit.substr(pos, dot == std::string::npos ? dot : dot - pos);
    if (!GoodField(field) || level >= tlgbuild::kLevelCount) return "citation '" + cit + "' is not one the format holds";
    values[static_cast<std::size_t>(level++)] = field;
    if (dot == std::string::npos) break;
    pos = dot + 1;
  }
  if (level != tlgbuild::kLevelCount) {
    return "citation '" + cit + "' has " + std::to_string(level - top) + " fields; the work has " +
           std::to_string(work.levels.size()) + " levels";
  }
  if (line.text.size() > tlgbuild::kMaxTextLine) {
    // Only a verse line can be this long: one the edition's markup does
    // not end where the line ends.
    return "line " + cit + " has " + std::to_string(line.text.size()) + " characters of Beta Code, more than the " +
           std::to_string(tlgbuild::kMaxTextLine) + " a line holds";
  }
  return "";
}

// Checks that a work's citations are fields the format holds and increase
// line by line; the reason when they do not. The format holds a work's
// lines in citation order only: lines that an edition prints out of their
// order within one unit (a transposed verse, 1204 before 1203) are put in
// citation order, counted in `reordered`, so that each stays at its
// citation; units out of order, or a citation given twice, are reasons.
std::string CheckCitations(SourceWork& work, std::uint64_t& reordered) {
  std::vector<tlgbuild::CitationValues> values(work.lines.size());
  for (std::size_t i = 0; i < work.lines.size(); ++i) {
    if (std::string why = ParseCitation(work, work.lines[i], values[i]); !why.empty()) return why;
  }
  auto first_fault = [&]() -> std::size_t {
    for (std::size_t i = 1; i < values.size(); ++i) {
      if (tlgbuild::CompareCit(values[i - 1], values[i]) >= 0) return i;
    }
    return 0;
  };
  const std::size_t fault = first_fault();
  if (fault == 0) return "";
  const std::string reason =
      "citation " + work.lines[fault].citation + " does not come after " + work.lines[fault - 1].citation;
  // Sort within each run of lines of one unit (every level but the last).
  std::vector<std::size_t> order(work.lines.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  auto same_unit = [&](std::size_t a, std::size_t b) {
    for (int level = 0; level < tlgbuild::kLevelZ; ++level) {
      if (values[a][static_cast<std::size_t>(level)] != values[b][static_cast<std::size_t>(level)]) return false;
    }
    return true;
  };
  for (std::size_t begin = 0; begin < order.size();) {
    std::size_t end = begin + 1;
    while (end < order.size() && same_unit(begin, end)) ++end;
    std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(begin), order.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](std::size_t a, std::size_t b) { return tlgbuild::CompareCit(values[a], values[b]) < 0; });
    begin = end;
  }
  std::vector<tlgbuild::CitationValues> sorted_values;
  std::vector<SourceLine> sorted_lines;
  std::uint64_t moved = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    moved += order[i] != i ? 1 : 0;
    sorted_values.push_back(values[order[i]]);
    sorted_lines.push_back(work.lines[order[i]]);
  }
  values.swap(sorted_values);
  if (first_fault() != 0) return reason;
  work.lines.swap(sorted_lines);
  reordered = moved;
  return "";
}

// More top-level units than this in one author's works make one ID-table
// section per work (an ID table holds 65535 bytes; a section takes some 20).
constexpr std::size_t kMaxSectionsPerAuthor = 1500;

// Adds a line to the work. A line whose citation is that of the line
// before it is the rest of that line (a verse shared between speakers, set
// as two l elements or two tagged lines), and is joined to it.
void AddLine(SourceWork& work, WorkReport& report, const std::string& citation, const std::string& beta) {
  CountWords(beta, report);
  if (!work.lines.empty() && work.lines.back().citation == citation) {
    std::string& text = work.lines.back().text;
    text += text.empty() || beta.empty() ? beta : " " + beta;
    return;
  }
  work.lines.push_back(SourceLine{citation, beta, report.source});
  ++report.lines;
}

// ---- TEI ----

// Blank text between elements is kept: it parts the words on either side.
constexpr unsigned kParse = pugi::parse_default | pugi::parse_ws_pcdata;

bool Named(const pugi::xml_node& n, std::string_view name) {
  std::string_view full = n.name();
  if (const std::size_t colon = full.find(':'); colon != std::string_view::npos) full.remove_prefix(colon + 1);
  return full == name;
}

std::string LocalName(const pugi::xml_node& n) {
  std::string_view full = n.name();
  if (const std::size_t colon = full.find(':'); colon != std::string_view::npos) full.remove_prefix(colon + 1);
  return std::string(full);
}

pugi::xml_node FindFirst(const pugi::xml_node& root, std::string_view name) {
  if (Named(root, name)) return root;
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (pugi::xml_node found = FindFirst(c, name)) return found;
  }
  return {};
}

void FindAll(const pugi::xml_node& root, std::string_view name, std::vector<pugi::xml_node>& out) {
  for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    if (Named(c, name)) out.push_back(c);
    FindAll(c, name, out);
  }
}

std::string NodeText(const pugi::xml_node& n) {
  std::string out;
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) out += c.value();
    else if (c.type() == pugi::node_element) out += NodeText(c);
  }
  return out;
}

std::string Collapse(std::string_view s) {
  std::string out;
  for (const char c : s) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (blank) {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool IsCitingDiv(const pugi::xml_node& n) {
  const std::string name = LocalName(n);
  const bool div = name == "div" || (name.size() == 4 && name.compare(0, 3, "div") == 0 && name[3] >= '1' &&
                                     name[3] <= '7');
  if (!div || !n.attribute("n")) return false;
  const std::string_view type = n.attribute("type").value();
  return type != "edition" && type != "translation" && type != "commentary";
}

// Elements whose text is no part of the edition's text: notes, the
// apparatus's readings, bibliography, headings, speakers' names, stage
// directions, figures, deletions, and the rejected sides of a choice.
bool Dropped(const pugi::xml_node& n) {
  static const std::set<std::string> kDropped = {
      "note", "rdg", "rdgGrp", "wit", "witDetail", "bibl", "listBibl", "head", "speaker", "stage",
      "figure", "figDesc", "del", "sic", "orig", "abbr", "teiHeader", "gap", "label", "ref", "argument",
      "trailer", "byline", "docAuthor", "docTitle", "title"};
  return kDropped.count(LocalName(n)) != 0;
}

// The alternative citation schemes of the edition, each as its level
// names from the highest: a refsDecl's cRefPatterns (written from the
// deepest) or its refState / state units. Old editions list several
// schemes in one refsDecl, each starting again with its first unit.
std::vector<std::vector<std::string>> CitationSchemes(const pugi::xml_node& tei) {
  std::vector<pugi::xml_node> decls;
  FindAll(tei, "refsDecl", decls);
  std::vector<std::vector<std::string>> schemes;
  for (const pugi::xml_node& d : decls) {
    std::vector<std::string> patterns;
    std::vector<std::string> units;
    for (pugi::xml_node c = d.first_child(); c; c = c.next_sibling()) {
      if (Named(c, "cRefPattern")) patterns.push_back(AsciiText(c.attribute("n").value()));
      if (Named(c, "refState") || Named(c, "state")) units.push_back(AsciiText(c.attribute("unit").value()));
    }
    if (!patterns.empty()) schemes.emplace_back(patterns.rbegin(), patterns.rend());
    std::vector<std::string> scheme;
    for (const std::string& u : units) {
      if (std::find(scheme.begin(), scheme.end(), u) != scheme.end()) {
        schemes.push_back(scheme);
        scheme.clear();
      }
      scheme.push_back(u);
    }
    if (!scheme.empty()) schemes.push_back(scheme);
  }
  return schemes;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// What the body holds to cite by: the types and subtypes of its numbered
// divisions, the units of its numbered milestones, and its numbered lines.
struct BodyUnits {
  std::set<std::string> names;  // lower case
  std::size_t numbered_l = 0;
  std::size_t numbered_lb = 0;
};

void CollectUnits(const pugi::xml_node& node, BodyUnits& units) {
  for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
    if (c.type() != pugi::node_element) continue;
    const std::string name = LocalName(c);
    auto add = [&](const char* attribute) {
      std::string v = AsciiText(c.attribute(attribute).value());
      for (char& ch : v) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      if (!v.empty()) units.names.insert(v);
    };
    if (c.attribute("n")) {
      if (name == "l") ++units.numbered_l;
      if (name == "lb") ++units.numbered_lb;
      if (name == "milestone") add("unit");
      if (name.compare(0, 3, "div") == 0) {
        add("type");
        add("subtype");
      }
    }
    CollectUnits(c, units);
  }
}

bool UnitPresent(const std::string& unit, const BodyUnits& units) {
  std::string u = unit;
  for (char& ch : u) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  if (u == "line" && (units.numbered_l > 0 || units.numbered_lb > 0)) return true;
  return units.names.count(u) != 0;
}

// The scheme the body follows: of the schemes whose units it holds, the one
// with the most levels. Leading units that name no element of the body (a
// "text" or "speech" that is the whole work) are dropped first.
std::vector<std::string> ChooseScheme(const std::vector<std::vector<std::string>>& schemes,
                                      const BodyUnits& units) {
  std::vector<std::string> best;
  std::size_t best_present = 0;
  for (std::vector<std::string> scheme : schemes) {
    while (scheme.size() > 1 && !UnitPresent(scheme.front(), units)) scheme.erase(scheme.begin());
    const std::size_t present = static_cast<std::size_t>(
        std::count_if(scheme.begin(), scheme.end(), [&](const std::string& u) { return UnitPresent(u, units); }));
    if (best.empty() || present > best_present || (present == best_present && scheme.size() > best.size())) {
      best = scheme;
      best_present = present;
    }
  }
  for (std::string& l : best) {
    if (l.empty()) l = "unit";
  }
  return best;
}

class TeiReader {
 public:
  // Verse is cited by its numbered l elements, or by numbered lb elements
  // where an edition has no l (each line then runs to the next lb).
  enum class Mode { kProse, kVerse, kVerseByBreaks };

  TeiReader(const std::vector<std::string>& levels, Mode mode, SourceWork& work, WorkReport& report)
      : levels_(levels),
        mode_(mode),
        verse_(mode != Mode::kProse),
        work_(work),
        report_(report),
        cit_(levels.size()) {}

  void Read(const pugi::xml_node& body) {
    Walk(body, 0);
    Flush();
  }

  std::string failure;

 private:
  void Walk(const pugi::xml_node& node, std::size_t depth) {
    for (pugi::xml_node c = node.first_child(); c && failure.empty(); c = c.next_sibling()) {
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
        Text(c.value());
        continue;
      }
      if (c.type() != pugi::node_element || Dropped(c)) continue;
      const std::string name = LocalName(c);
      // In verse, divisions below the levels above the line (a strophe
      // within the lines' numbering) are no citation units.
      if (IsCitingDiv(c) && !(verse_ && depth + 1 >= cit_.size())) {
        Flush();
        if (depth >= cit_.size()) {
          failure = "its divisions go deeper than its " + std::to_string(cit_.size()) + " citation levels";
          return;
        }
        // A division whose number a milestone of its level has already
        // refined (the milestone 406a set at the end of page 405, then the
        // division 406) goes on with the finer value.
        const std::string n = Collapse(c.attribute("n").value());
        const std::string& now = cit_[depth];
        const bool refined = !n.empty() && now.size() > n.size() && now.compare(0, n.size(), n) == 0 &&
                             std::all_of(now.begin() + static_cast<std::ptrdiff_t>(n.size()), now.end(),
                                         [](char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; });
        if (!refined) SetLevel(depth, n);
        depth_for_breaks_ = depth + 1;
        Walk(c, depth + 1);
        depth_for_breaks_ = depth + 1;
        Flush();
        depth_for_breaks_ = depth;
        continue;
      }
      if (name == "milestone") {
        Milestone(c);
        continue;
      }
      if (mode_ == Mode::kVerse && name == "l") {
        Line(c, depth);
        continue;
      }
      if (mode_ == Mode::kVerseByBreaks && name == "lb" && c.attribute("n")) {
        BreakLine(depth);
        line_n_ = Collapse(c.attribute("n").value());
        continue;
      }
      if (name == "lb" || name == "p" || name == "l" || name == "lg") Text(" ");
      Walk(c, depth);
      if (name == "p" || name == "l" || name == "lg") Text(" ");
    }
  }

  void SetLevel(std::size_t level, const std::string& n) {
    cit_[level] = Collapse(n);
    for (std::size_t i = level + 1; i < cit_.size(); ++i) cit_[i].clear();
  }

  // A milestone whose unit is one of the citation levels starts a new unit
  // of that level; the part of a word before it goes with the word.
  void Milestone(const pugi::xml_node& m) {
    const std::string unit = AsciiText(m.attribute("unit").value());
    if (!m.attribute("n")) return;
    for (std::size_t level = 0; level < levels_.size(); ++level) {
      if (levels_[level].empty() || !EqualNoCase(levels_[level], unit)) continue;
      std::string carry;
      if (!verse_ && !buffer_.empty() && buffer_.back() != ' ') {
        const std::size_t blank = buffer_.rfind(' ');
        carry = blank == std::string::npos ? buffer_ : buffer_.substr(blank + 1);
        buffer_.resize(blank == std::string::npos ? 0 : blank);
      }
      Flush();
      SetLevel(level, m.attribute("n").value());
      buffer_ = carry;
      return;
    }
  }

  // The line that ends at a numbered lb (or at the end of its division).
  void BreakLine(std::size_t depth) {
    const std::string text = Collapse(buffer_);
    buffer_.clear();
    if (text.empty()) return;
    std::vector<std::string> fields(cit_.begin(), cit_.end() - 1);
    fields.push_back(line_n_);
    if (depth + 1 != cit_.size() ||
        std::any_of(fields.begin(), fields.end(), [](const std::string& f) { return f.empty(); })) {
      for (const char c : text) {
        if (c != ' ' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++report_.left_out;
      }
      return;
    }
    Add(Dotted(fields), Collapse(UnicodeToBeta(text, &report_.unconverted)));
  }

  void Text(std::string_view text) {
    if (mode_ == Mode::kVerseByBreaks) {
      buffer_ += text;
      return;
    }
    if (verse_) {
      // Verse keeps only the text of its lines.
      for (const char c : text) {
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) {
          ++report_.left_out;  // a character counted by its first byte
        }
      }
      return;
    }
    buffer_ += text;
  }

  void Line(const pugi::xml_node& l, std::size_t depth) {
    if (depth + 1 != cit_.size()) {
      failure = "a line stands at citation level " + std::to_string(depth + 1) + " of its " +
                std::to_string(cit_.size());
      return;
    }
    std::string n = Collapse(l.attribute("n").value());
    if (n.empty()) n = NextNumber();
    last_line_ = n;
    std::vector<std::string> fields(cit_.begin(), cit_.end() - 1);
    fields.push_back(n);
    for (const std::string& f : fields) {
      if (f.empty()) {
        failure = "a line has no value for one of its citation levels";
        return;
      }
    }
    std::string text;
    Gather(l, text);
    const std::string beta = Collapse(UnicodeToBeta(Collapse(text), &report_.unconverted));
    Add(Dotted(fields), beta);
  }

  std::string NextNumber() const {
    std::size_t digits = 0;
    while (digits < last_line_.size() && std::isdigit(static_cast<unsigned char>(last_line_[digits]))) ++digits;
    if (digits == 0 || digits > 5) return "1";
    return std::to_string(std::stoi(last_line_.substr(0, digits)) + 1);
  }

  void Gather(const pugi::xml_node& node, std::string& out) {
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling()) {
      if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
        out += c.value();
      } else if (c.type() == pugi::node_element && !Dropped(c)) {
        if (Named(c, "lb")) out += ' ';
        Gather(c, out);
      }
    }
  }

  void Flush() {
    if (mode_ == Mode::kVerseByBreaks) {
      BreakLine(depth_for_breaks_);
      line_n_.clear();
      return;
    }
    const std::string text = Collapse(buffer_);
    buffer_.clear();
    if (text.empty()) return;
    const bool complete = std::none_of(cit_.begin(), cit_.end(), [](const std::string& v) { return v.empty(); });
    if (!complete) {
      for (const char c : text) {
        if (c != ' ' && (static_cast<unsigned char>(c) & 0xC0) != 0x80) ++report_.left_out;
      }
      return;
    }
    const std::string beta = Collapse(UnicodeToBeta(text, &report_.unconverted));
    const std::vector<std::string> lines = WrapBeta(beta);
    const std::string unit = Dotted(cit_);
    // A unit that comes again (a milestone repeated) continues its lines.
    std::size_t number = unit == last_unit_ ? last_unit_lines_ : 0;
    for (const std::string& line : lines) Add(unit + "." + std::to_string(++number), line);
    last_unit_ = unit;
    last_unit_lines_ = number;
  }

  void Add(const std::string& citation, const std::string& beta) {
    AddLine(work_, report_, citation, beta);
  }

  const std::vector<std::string>& levels_;
  Mode mode_;
  bool verse_;
  SourceWork& work_;
  WorkReport& report_;
  std::vector<std::string> cit_;
  std::string buffer_;
  std::string last_line_;
  std::string line_n_;
  std::size_t depth_for_breaks_ = 0;
  std::string last_unit_;
  std::size_t last_unit_lines_ = 0;
};

struct Edition {
  std::string urn;
  std::string label;
  std::string description;
  fs::path file;
  int version = 0;
};

// The version number at the end of an edition's URN ("perseus-grc2" gives 2).
int EditionVersion(const std::string& urn) {
  std::size_t end = urn.size();
  while (end > 0 && std::isdigit(static_cast<unsigned char>(urn[end - 1]))) --end;
  return end < urn.size() && urn.size() - end < 6 ? std::stoi(urn.substr(end)) : 0;
}

bool IsGreekEdition(const std::string& urn) {
  const std::size_t dot = urn.rfind('.');
  const std::string tail = dot == std::string::npos ? urn : urn.substr(dot + 1);
  return tail.find("grc") != std::string::npos;
}

std::string Child(const pugi::xml_node& n, std::string_view name) {
  for (pugi::xml_node c = n.first_child(); c; c = c.next_sibling()) {
    if (Named(c, name)) return Collapse(NodeText(c));
  }
  return "";
}

void AddCanon(std::vector<std::string>& canon, const std::string& text, const std::string& indent) {
  for (const std::string& line : Fold(AsciiText(text), tlgbuild::kMaxCanonLine - indent.size())) {
    canon.push_back(indent + line);
  }
}

// An author whose works have very many top-level units (chapters of
// Plutarch's Lives and Moralia) would need more than the 65535 bytes an ID
// table holds for a section per unit; its works get one section each, as
// the canon has, which the go-to command walks by its block-end records.
void OneSectionIfLarge(SourceAuthor& author) {
  std::size_t units = 0;
  for (const SourceWork& w : author.works) {
    std::string last;
    for (const SourceLine& l : w.lines) {
      const std::string top = l.citation.substr(0, l.citation.find('.'));
      if (top != last) ++units;
      last = top;
    }
  }
  if (units <= kMaxSectionsPerAuthor) return;
  for (SourceWork& w : author.works) w.section_per_top_value = false;
}

}  // namespace

// ---- Numbering ----

void Numbering::Load(const fs::path& file) {
  std::ifstream in(file);
  if (!in) return;
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind;
    std::string author_key;
    std::string key;
    int value = 0;
    fields >> kind >> value;
    if (kind == "author" && (fields >> key)) {
      authors_[key] = value;
    } else if (kind == "work" && (fields >> author_key >> key)) {
      works_[author_key + "\t" + key] = value;
    } else {
      throw BuildError(file.string() + ":" + std::to_string(number) + ": not a line of the numbers file");
    }
  }
}

void Numbering::Save(const fs::path& file) const {
  std::ofstream out(file, std::ios::trunc);
  out << "# Numbers given by tlgimport to texts without TLG numbers; kept for the next import.\n"
         "# author NUMBER KEY / work NUMBER AUTHOR_KEY KEY\n";
  for (const auto& [key, n] : authors_) out << "author " << n << " " << key << "\n";
  for (const auto& [key, n] : works_) {
    const std::size_t tab = key.find('\t');
    out << "work " << n << " " << key.substr(0, tab) << " " << key.substr(tab + 1) << "\n";
  }
  if (!out) throw BuildError(file.string() + ": cannot be written");
}

int Numbering::Author(const std::string& key, int tlg_number) {
  if (tlg_number > 0) return tlg_number;
  if (auto it = authors_.find(key); it != authors_.end()) return it->second;
  int next = kFirstFreeAuthor;
  for (const auto& [k, n] : authors_) next = std::max(next, n + 1);
  if (next > kLastFreeAuthor) {
    throw BuildError("more groups without TLG numbers than the free numbers " + std::to_string(kFirstFreeAuthor) +
                     " to " + std::to_string(kLastFreeAuthor) + " hold");
  }
  authors_[key] = next;
  return next;
}

int Numbering::Work(const std::string& author_key, const std::string& key, int tlg_number,
                    int first_free) {
  if (tlg_number > 0) return tlg_number;
  const std::string full = author_key + "\t" + key;
  if (auto it = works_.find(full); it != works_.end()) return it->second;
  int next = first_free;
  const std::string prefix = author_key + "\t";
  for (const auto& [k, n] : works_) {
    if (k.compare(0, prefix.size(), prefix) == 0) next = std::max(next, n + 1);
  }
  if (next > 1023) {
    throw BuildError(author_key + ": more works without TLG numbers than " + std::to_string(first_free) +
                     " to 1023 hold");
  }
  works_[full] = next;
  return next;
}

// ---- Wrapping ----

std::vector<std::string> WrapBeta(const std::string& beta, std::size_t width) {
  std::vector<std::string> lines;
  for (std::string line : Fold(beta, width)) {
    // Latin mode ends with each line; open it again where a passage goes on.
    if (!lines.empty()) {
      const std::string& before = lines.back();
      const std::size_t amp = before.rfind('&');
      const std::size_t dollar = before.rfind('$');
      if (amp != std::string::npos && (dollar == std::string::npos || dollar < amp)) line = "&" + line;
    }
    lines.push_back(line);
  }
  return lines;
}

// ---- The report ----

void ImportReport::Print(std::ostream& out) const {
  std::uint64_t lines = 0;
  std::uint64_t words = 0;
  std::uint64_t unconverted = 0;
  std::size_t read = 0;
  UnconvertedCounts all;
  out << "work\tlines\twords\tunconverted\tleft out\tnote\n";
  for (const WorkReport& w : works) {
    std::uint64_t u = 0;
    std::string codes;
    for (const auto& [c, n] : w.unconverted) {
      u += n;
      if (w.skipped.empty()) all[c] += n;
      char code[32];
      std::snprintf(code, sizeof code, "%sU+%04X %llu", codes.empty() ? "" : ", ", static_cast<unsigned>(c),
                    static_cast<unsigned long long>(n));
      if (codes.size() < 200) codes += code;
    }
    std::string note = codes;
    if (w.reordered > 0) {
      note = std::to_string(w.reordered) + " lines put in citation order" + (codes.empty() ? "" : "; " + codes);
    }
    out << w.id << "\t" << w.lines << "\t" << w.words << "\t" << u << "\t" << w.left_out << "\t"
        << (w.skipped.empty() ? note : "skipped: " + w.skipped) << "\n";
    if (w.skipped.empty()) {
      ++read;
      lines += w.lines;
      words += w.words;
      unconverted += u;
    }
  }
  for (const std::string& f : skipped_files) out << "skipped file\t" << f << "\n";
  out << "unconverted characters:";
  std::vector<std::pair<std::uint64_t, char32_t>> by_count;
  for (const auto& [c, n] : all) by_count.emplace_back(n, c);
  std::sort(by_count.rbegin(), by_count.rend());
  for (std::size_t i = 0; i < by_count.size() && i < 40; ++i) {
    char code[40];
    std::snprintf(code, sizeof code, " U+%04X %llu", static_cast<unsigned>(by_count[i].second),
                  static_cast<unsigned long long>(by_count[i].first));
    out << code;
  }
  out << "\n";
  out << "total\t" << read << " works read, " << (works.size() - read) << " works and " << skipped_files.size()
      << " files skipped, " << lines << " lines, " << words << " words, " << unconverted
      << " characters unconverted\n";
}

// ---- CTS ----

Corpus ReadCts(const fs::path& dir, const ImportOptions& options, Numbering& numbering, ImportReport& report) {
  const fs::path data = fs::is_directory(dir / "data") ? dir / "data" : dir;
  if (!fs::is_directory(data)) throw BuildError(dir.string() + ": not a directory");
  std::vector<fs::path> groups;
  for (const auto& e : fs::directory_iterator(data)) {
    if (e.is_directory()) groups.push_back(e.path());
  }
  std::sort(groups.begin(), groups.end());
  if (groups.empty()) throw BuildError(data.string() + ": no text groups (data/<group>/__cts__.xml)");
  Corpus corpus;
  for (const fs::path& group : groups) {
    pugi::xml_document gdoc;
    const fs::path gfile = group / "__cts__.xml";
    // A group or work without its metadata file is read from its editions,
    // its names taken from the directory and the edition's TEI header.
    if (fs::exists(gfile) && !gdoc.load_file(gfile.c_str(), kParse)) {
      report.skipped_files.push_back(gfile.string() + ": not well-formed XML");
      continue;
    }
    const pugi::xml_node tg = FindFirst(gdoc, "textgroup");
    const std::string group_id = group.filename().string();
    const std::string group_urn = tg.attribute("urn").value();
    std::string name = Clip(AsciiText(Child(tg, "groupname")), 100);
    if (name.empty()) name = group_id;
    SourceAuthor author;
    author.name = name;
    author.origin = gfile.string();
    author.canon.push_back(Clip(name, tlgbuild::kMaxCanonLine));
    std::vector<fs::path> works;
    for (const auto& e : fs::directory_iterator(group)) {
      if (e.is_directory()) works.push_back(e.path());
    }
    std::sort(works.begin(), works.end());
    const std::string author_key = group_urn.empty() ? "urn:cts:greekLit:" + group_id : group_urn;
    int author_number = 0;
    for (const fs::path& wdir : works) {
      const fs::path wfile = wdir / "__cts__.xml";
      pugi::xml_document wdoc;
      WorkReport wr;
      wr.source = wfile.string();
      const bool has_metadata = fs::exists(wfile);
      if (has_metadata && !wdoc.load_file(wfile.c_str(), kParse)) {
        report.skipped_files.push_back(wfile.string() + ": not well-formed XML");
        continue;
      }
      const pugi::xml_node wn = FindFirst(wdoc, "work");
      const std::string work_id = wdir.filename().string();
      const std::string work_urn = wn.attribute("urn").value();
      std::vector<Edition> editions;
      for (pugi::xml_node c = wn.first_child(); c; c = c.next_sibling()) {
        if (!Named(c, "edition")) continue;
        Edition e;
        e.urn = c.attribute("urn").value();
        e.label = Child(c, "label");
        e.description = Child(c, "description");
        const std::size_t colon = e.urn.rfind(':');
        e.file = wdir / (e.urn.substr(colon + 1) + ".xml");
        e.version = EditionVersion(e.urn);
        if (IsGreekEdition(e.urn) || options.editions.count(e.urn) != 0) editions.push_back(e);
      }
      if (!has_metadata) {
        for (const auto& f : fs::directory_iterator(wdir)) {
          const std::string file = f.path().filename().string();
          if (f.path().extension() != ".xml" || file == "__cts__.xml") continue;
          Edition e;
          e.urn = "urn:cts:greekLit:" + f.path().stem().string();
          e.file = f.path();
          e.version = EditionVersion(e.urn);
          if (IsGreekEdition(e.urn) || options.editions.count(e.urn) != 0) editions.push_back(e);
        }
        std::sort(editions.begin(), editions.end(), [](const Edition& a, const Edition& b) { return a.urn < b.urn; });
      }
      // The user's choice, else the newest Greek edition whose file is there.
      Edition* chosen = nullptr;
      for (Edition& e : editions) {
        if (options.editions.count(e.urn) != 0) chosen = &e;
      }
      for (Edition& e : editions) {
        if (chosen != nullptr && options.editions.count(chosen->urn) != 0) break;
        if (fs::exists(e.file) && (chosen == nullptr || e.version > chosen->version)) chosen = &e;
      }
      wr.id = group_id + "." + work_id;
      if (chosen == nullptr) {
        wr.skipped = editions.empty() ? "no Greek edition" : "the Greek edition's file is missing";
        report.works.push_back(wr);
        continue;
      }
      wr.id += " " + chosen->urn;
      wr.source = chosen->file.string();
      pugi::xml_document tdoc;
      const pugi::xml_parse_result parsed = tdoc.load_file(chosen->file.c_str(), kParse);
      if (!parsed) {
        wr.skipped = std::string("not well-formed XML (") + parsed.description() + " at byte " +
                     std::to_string(parsed.offset) + ")";
        report.works.push_back(wr);
        continue;
      }
      const pugi::xml_node body = FindFirst(tdoc, "body");
      BodyUnits units;
      CollectUnits(body, units);
      const std::vector<std::string> levels = ChooseScheme(CitationSchemes(tdoc), units);
      // (A "verse" of the New Testament is no line of verse.)
      const bool lines_cited = !levels.empty() && EqualNoCase(levels.back(), "line");
      TeiReader::Mode mode = TeiReader::Mode::kProse;
      // Verse where the scheme's lowest unit is the line; elsewhere numbered
      // lines are verse quoted in prose and run on with it.
      if (lines_cited && units.numbered_l > 0) mode = TeiReader::Mode::kVerse;
      else if (lines_cited && units.numbered_lb > 0) mode = TeiReader::Mode::kVerseByBreaks;
      const bool verse = mode != TeiReader::Mode::kProse;
      if (levels.empty() || !body) {
        wr.skipped = "a citation scheme it could not follow (no refsDecl)";
        report.works.push_back(wr);
        continue;
      }
      SourceWork work;
      work.title = Clip(AsciiText(Child(wn, "title")), 149);
      if (!has_metadata) {
        // The edition's own title and source stand in for the metadata.
        const pugi::xml_node stmt = FindFirst(FindFirst(tdoc, "teiHeader"), "titleStmt");
        work.title = Clip(AsciiText(Child(stmt, "title")), 149);
        const pugi::xml_node source = FindFirst(FindFirst(tdoc, "teiHeader"), "sourceDesc");
        chosen->description = Collapse(NodeText(source));
      }
      if (work.title.empty()) work.title = work_id;
      work.levels = levels;
      if (!verse) work.levels.push_back("line");
      if (work.levels.size() > tlgbuild::kLowerLevels) {
        wr.skipped = "a citation scheme it could not follow (" + std::to_string(work.levels.size()) +
                     " levels; the format holds 5)";
        report.works.push_back(wr);
        continue;
      }
      work.origin = chosen->file.string();
      TeiReader reader(levels, mode, work, wr);
      reader.Read(body);
      std::string why = reader.failure;
      if (why.empty() && work.lines.empty()) why = "no text in its citation units";
      if (why.empty()) why = CheckCitations(work, wr.reordered);
      // Old editions that hold their Greek in Beta Code leave its accents
      // unconverted on nearly every line; they are no Unicode text.
      std::uint64_t accents = 0;
      for (const char32_t c : {U'/', U'=', U'\\'}) {
        if (const auto it = wr.unconverted.find(c); it != wr.unconverted.end()) accents += it->second;
      }
      if (why.empty() && accents > wr.lines) {
        wr.skipped = "its Greek is written in Beta Code, not in Unicode";
        wr.lines = wr.words = 0;
        report.works.push_back(wr);
        continue;
      }
      if (!why.empty()) {
        wr.skipped = "a citation scheme it could not follow: " + why;
        wr.lines = wr.words = 0;
        report.works.push_back(wr);
        continue;
      }
      if (author_number == 0) author_number = numbering.Author(author_key, TlgNumber(group_id, 4));
      // Works without TLG numbers take numbers TLG leaves free within a TLG
      // group, and count from 1 within a group of their own.
      work.number = numbering.Work(author_key, work_urn.empty() ? work_id : work_urn, TlgNumber(work_id, 3),
                                   TlgNumber(group_id, 4) > 0 ? kFirstFreeWork : 1);
      work.canon.push_back(work.title);
      AddCanon(work.canon, chosen->label, "  ");
      AddCanon(work.canon, chosen->description, "  ");
      AddCanon(work.canon, chosen->urn, "  ");
      char id[16];
      std::snprintf(id, sizeof id, "%04d.%03d ", author_number, work.number);
      wr.id = id + wr.id;
      report.works.push_back(wr);
      author.works.push_back(std::move(work));
    }
    if (options.progress != nullptr) {
      *options.progress << "tlgimport: " << group_id << " " << name << ": " << author.works.size() << " of "
                        << works.size() << " works\n";
    }
    if (author.works.empty()) continue;
    author.number = author_number;
    OneSectionIfLarge(author);
    corpus.authors.push_back(std::move(author));
  }
  return corpus;
}

// ---- Tesserae ----

namespace {

struct TessLine {
  std::string citation;
  std::string text;
};

// The lines of a .tess file; false when a line is not <tag> text.
bool ReadTessFile(const fs::path& file, std::vector<TessLine>& out, std::string& why) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    why = "cannot be read";
    return false;
  }
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (Collapse(line).empty()) continue;
    const std::size_t close = line.find('>');
    if (line[0] != '<' || close == std::string::npos) {
      why = "line " + std::to_string(number) + " has no <citation> tag";
      return false;
    }
    const std::string tag = Collapse(line.substr(1, close - 1));
    const std::size_t blank = tag.rfind(' ');
    out.push_back({blank == std::string::npos ? tag : tag.substr(blank + 1), line.substr(close + 1)});
  }
  return true;
}

// A name of a file's name as words: underscores as blanks, each word with a
// capital ("dionysius_halicarnassensis" is "Dionysius Halicarnassensis").
std::string FileNameWords(std::string name) {
  bool start = true;
  for (char& c : name) {
    if (c == '_') c = ' ';
    if (start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    start = c == ' ';
  }
  return name;
}

int PartNumber(const fs::path& p) {
  const std::string stem = p.stem().string();
  const std::size_t dot = stem.rfind('.');
  const std::string tail = stem.substr(dot + 1);
  return !tail.empty() && tail.size() <= 6 &&
                 std::all_of(tail.begin(), tail.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })
             ? std::stoi(tail)
             : 0;
}

}  // namespace

Corpus ReadTess(const fs::path& dir, Numbering& numbering, ImportReport& report) {
  if (!fs::is_directory(dir)) throw BuildError(dir.string() + ": not a directory");
  // A work is a file AUTHOR.WORK.tess, or a directory AUTHOR.WORK of part
  // files when no such file stands beside it.
  std::map<std::string, std::vector<fs::path>> works;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file() && e.path().extension() == ".tess") works[e.path().stem().string()] = {e.path()};
  }
  for (const auto& e : fs::directory_iterator(dir)) {
    if (!e.is_directory() || works.count(e.path().filename().string()) != 0) continue;
    std::vector<fs::path> parts;
    for (const auto& p : fs::directory_iterator(e.path())) {
      if (p.is_regular_file() && p.path().extension() == ".tess") parts.push_back(p.path());
    }
    std::sort(parts.begin(), parts.end(), [](const fs::path& a, const fs::path& b) {
      return PartNumber(a) != PartNumber(b) ? PartNumber(a) < PartNumber(b) : a < b;
    });
    if (!parts.empty()) works[e.path().filename().string()] = parts;
  }
  if (works.empty()) throw BuildError(dir.string() + ": no .tess files");
  std::map<std::string, SourceAuthor> authors;
  for (const auto& [name, files] : works) {
    const std::size_t dot = name.find('.');
    const std::string author_name = name.substr(0, dot);
    const std::string work_name = dot == std::string::npos ? name : name.substr(dot + 1);
    WorkReport wr;
    wr.source = files.front().string();
    std::vector<TessLine> lines;
    std::string why;
    bool good = true;
    for (const fs::path& f : files) {
      std::string file_why;
      if (!ReadTessFile(f, lines, file_why)) {
        why = f.filename().string() + ": " + file_why;
        good = false;
        break;
      }
    }
    wr.id = name;
    if (!good || lines.empty()) {
      wr.skipped = good ? "no lines" : why;
      report.works.push_back(wr);
      continue;
    }
    SourceWork work;
    work.title = Clip(AsciiText(FileNameWords(work_name)), 149);
    work.origin = wr.source;
    // The citation's fields are the levels; verse keeps one line a tag,
    // prose (a mean tag longer than a verse) is wrapped into lines.
    std::size_t fields = 1 + static_cast<std::size_t>(std::count(lines[0].citation.begin(), lines[0].citation.end(), '.'));
    std::vector<std::string> beta;
    std::size_t total = 0;
    std::size_t longest = 0;
    for (const TessLine& l : lines) {
      beta.push_back(Collapse(UnicodeToBeta(Collapse(l.text), &wr.unconverted)));
      total += beta.back().size();
      longest = std::max(longest, beta.back().size());
    }
    const bool verse = total / lines.size() <= 100 && longest <= tlgbuild::kMaxTextLine;
    static const char* kNames[] = {"book", "chapter", "section", "line", "part"};
    for (std::size_t i = 0; i < fields; ++i) work.levels.push_back(fields == 1 ? "line" : kNames[std::min<std::size_t>(i, 4)]);
    if (!verse) work.levels.push_back("line");
    if (work.levels.size() > tlgbuild::kLowerLevels) {
      wr.skipped = "a citation scheme it could not follow (more than 5 levels)";
      report.works.push_back(wr);
      continue;
    }
    if (verse) work.levels.back() = "line";
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (verse) {
        AddLine(work, wr, lines[i].citation, beta[i]);
        continue;
      }
      std::size_t n = 0;
      for (const std::string& part : WrapBeta(beta[i])) {
        AddLine(work, wr, lines[i].citation + "." + std::to_string(++n), part);
      }
    }
    if (std::string c = CheckCitations(work, wr.reordered); !c.empty()) {
      wr.skipped = "a citation scheme it could not follow: " + c;
      wr.lines = wr.words = 0;
      report.works.push_back(wr);
      continue;
    }
    const std::string author_key = "tess:" + author_name;
    SourceAuthor& a = authors[author_name];
    if (a.works.empty()) {
      a.number = numbering.Author(author_key, 0);
      a.name = Clip(AsciiText(FileNameWords(author_name)), 100);
      a.origin = wr.source;
    }
    work.number = numbering.Work(author_key, "tess:" + name, 0, 1);
    work.canon.push_back(work.title);
    work.canon.push_back("  Tesserae: " + Clip(AsciiText(name), tlgbuild::kMaxCanonLine - 13));
    char id[16];
    std::snprintf(id, sizeof id, "%04d.%03d ", a.number, work.number);
    wr.id = id + wr.id;
    report.works.push_back(wr);
    a.works.push_back(std::move(work));
  }
  Corpus corpus;
  for (auto& [k, a] : authors) {
    OneSectionIfLarge(a);
    corpus.authors.push_back(std::move(a));
  }
  return corpus;
}

// ---- The command ----

int TlgimportMain(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  static const char kUsage[] =
      "usage: tlgimport cts DIR OUT [--edition URN]...\n"
      "       tlgimport tess DIR OUT\n"
      "  imports TEI editions in the CTS layout (canonical-greekLit, First1KGreek) or\n"
      "  Tesserae .tess files into a corpus in the TLG CD-ROM format in OUT\n";
  if (argc < 4) {
    err << kUsage;
    return 2;
  }
  const std::string kind = argv[1];
  ImportOptions options;
  options.progress = &err;
  for (int i = 4; i < argc; ++i) {
    if (std::string_view(argv[i]) == "--edition" && i + 1 < argc && kind == "cts") {
      options.editions.insert(argv[++i]);
    } else {
      err << kUsage;
      return 2;
    }
  }
  if (kind != "cts" && kind != "tess") {
    err << kUsage;
    return 2;
  }
  const auto start = std::chrono::steady_clock::now();
  const fs::path out_dir = argv[3];
  try {
    Numbering numbering;
    numbering.Load(out_dir / kNumbersFile);
    ImportReport report;
    err << "tlgimport: reading " << argv[2] << "\n";
    const Corpus corpus =
        kind == "cts" ? ReadCts(argv[2], options, numbering, report) : ReadTess(argv[2], numbering, report);
    report.Print(out);
    if (corpus.authors.empty()) throw BuildError("no work could be read");
    // Every limit of the format is checked before a file is written.
    tlgbuild::CheckCorpusLimits(corpus);
    err << "tlgimport: writing " << out_dir.string() << "\n";
    const tlgbuild::BuildReport built = tlgbuild::BuildCorpusStaged(corpus, out_dir);
    numbering.Save(out_dir / kNumbersFile);
    std::ofstream file(out_dir / kReportFile, std::ios::trunc);
    report.Print(file);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", seconds);
    out << "tlgimport: " << built.authors << " authors, " << built.works << " works, " << built.lines << " lines, "
        << built.tokens << " words of text, " << built.words << " word forms in " << built.word_list_blocks_used
        << " of the 1204 word-list blocks, in " << out_dir.string() << ", " << time << "\n";
  } catch (const std::exception& e) {
    err << "tlgimport: " << e.what() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace tlgimport
