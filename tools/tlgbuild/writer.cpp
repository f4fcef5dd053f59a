#include "tlgbuild/writer.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <functional>
#include <regex>

#include "tlgbuild/betacode.h"
#include "tlgbuild/citation.h"
#include "tlgbuild/idtable.h"
#include "tlgbuild/textfile.h"
#include "tlgbuild/wordindex.h"

namespace tlgbuild {
namespace {

constexpr int kCanonAuthor = 9999;
constexpr std::size_t kMaxIdTable = 65535;
constexpr std::uint32_t kMaxBlocks = 65536;

std::string Padded(int n, int width) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%0*d", width, n);
  return buf;
}

bool Printable(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

void WriteBytes(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (!out) throw BuildError(path.string() + ": cannot be written");
}

[[noreturn]] void Fail(const std::string& origin, const std::string& message) {
  throw BuildError(origin.empty() ? message : origin + ": " + message);
}

void CheckText(const std::string& origin, std::string_view what, std::string_view s,
               std::size_t max, bool may_be_empty) {
  if (!may_be_empty && s.empty()) Fail(origin, std::string(what) + " is empty");
  if (s.size() > max) {
    Fail(origin, std::string(what) + " has " + std::to_string(s.size()) + " characters (at most " +
                     std::to_string(max) + ")");
  }
  if (!Printable(s)) Fail(origin, std::string(what) + " holds a character that is not printable ASCII");
}

// The lower levels of a dotted citation, placed from `top` down to z.
CitationValues ParseCitation(const SourceLine& line, int top) {
  CitationValues values{};
  const int depth = kLevelCount - top;
  std::size_t pos = 0;
  int field = 0;
  std::string_view cit = line.citation;
  while (true) {
    const std::size_t dot = cit.find('.', pos);
    const std::string_view value = cit.substr(pos, dot == std::string_view::npos ? dot : dot - pos);
    if (field >= depth) {
      Fail(line.origin, "citation '" + line.citation + "' has more fields than the work has levels (" +
                            std::to_string(depth) + ")");
    }
    if (value.empty()) Fail(line.origin, "citation '" + line.citation + "' has an empty field");
    if (value.size() > kMaxLevelValue) {
      Fail(line.origin, "citation field '" + std::string(value) + "' is longer than 19 characters");
    }
    if (!std::all_of(value.begin(), value.end(), [](char c) { return c > 0x20 && c < 0x7F; })) {
      Fail(line.origin, "citation field '" + std::string(value) + "' holds a blank or a character that is not ASCII");
    }
    std::size_t digits = 0;
    while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') ++digits;
    if (digits > 5 || (digits > 0 && std::stoul(std::string(value.substr(0, digits))) > 32767)) {
      Fail(line.origin, "citation field '" + std::string(value) + "' starts with a number above 32767");
    }
    values[static_cast<std::size_t>(top + field)] = std::string(value);
    ++field;
    if (dot == std::string_view::npos) break;
    pos = dot + 1;
  }
  if (field != depth) {
    Fail(line.origin, "citation '" + line.citation + "' has " + std::to_string(field) +
                          " fields; the work has " + std::to_string(depth) + " levels");
  }
  // The full form that is saved and printed: the author's four digits, the
  // work's three, then every lower level (0 where empty), each with its
  // full stop.
  std::size_t full = 5 + 4;
  for (int level = kLevelC; level < kLevelCount; ++level) {
    full += std::max<std::size_t>(values[static_cast<std::size_t>(level)].size(), 1) + 1;
  }
  if (full > kMaxFullCitation) {
    Fail(line.origin, "citation '" + line.citation + "' is too long: its full form takes " +
                          std::to_string(full) + " characters (at most " +
                          std::to_string(kMaxFullCitation) + ")");
  }
  return values;
}

struct CanonRecord {
  int author;
  std::string y;  // "a" for the author's own lines, else the work number
  std::vector<std::string> lines;
};

}  // namespace

struct CorpusWriter::State {
  std::filesystem::path dir;
  BuildOptions options;
  FormChooser chooser{7};
  int last_author = 0;
  int serial = 0;
  WordStats stats;
  Bytes author_table;
  Bytes aw_list;
  std::vector<CanonRecord> canon;
  BuildReport report;
  std::vector<std::string> words;  // scratch
};

CorpusWriter::CorpusWriter(std::filesystem::path out_dir, BuildOptions options)
    : state_(std::make_unique<State>()) {
  state_->dir = std::move(out_dir);
  state_->options = options;
  state_->chooser = FormChooser(options.variety_period);
  std::error_code ec;
  std::filesystem::create_directories(state_->dir, ec);
  if (!std::filesystem::is_directory(state_->dir)) {
    throw BuildError(state_->dir.string() + ": cannot be made a directory");
  }
  // Author files of an earlier build would stay behind as authors that the
  // author table no longer names.
  static const std::regex ours(
      "TLG[0-9]{4}\\.(TXT|IDT)|TLGW(LIST|LINX|CNTS|CINX)\\.INX|TLGAWLST\\.INX|AUTHTAB\\.DIR|DOCCAN1\\.(TXT|IDT)");
  for (const auto& entry : std::filesystem::directory_iterator(state_->dir)) {
    if (entry.is_regular_file() && std::regex_match(entry.path().filename().string(), ours)) {
      std::filesystem::remove(entry.path());
    }
  }
}

CorpusWriter::~CorpusWriter() = default;

// A 16-bit field of the ID table that overflows anywhere in the author's
// works names the limit the author's texts exceed.
void CorpusWriter::AddAuthor(const SourceAuthor& author) try {
  State& s = *state_;
  const std::string& where = author.origin;
  if (author.number < 1 || author.number > 9215) {
    Fail(where, "author number " + std::to_string(author.number) + " is outside 1..9215");
  }
  if (author.number <= s.last_author) {
    Fail(where, "author " + std::to_string(author.number) + " comes after author " +
                    std::to_string(s.last_author) + " (authors go in increasing number)");
  }
  if (s.report.authors >= kMaxAuthors) Fail(where, "more than 849 authors");
  CheckText(where, "the author name", author.name, 100, false);
  if (author.works.empty()) Fail(where, "author " + std::to_string(author.number) + " has no works");
  if (author.works.size() > kMaxWorksPerAuthor) Fail(where, "an author with more than 403 works");
  if (s.serial + static_cast<int>(author.works.size()) > kSerialCount) {
    Fail(where, "more than 4778 works in the corpus");
  }
  for (const std::string& line : author.canon) CheckText(where, "an author canon line", line, kMaxCanonLine, true);

  std::vector<const SourceWork*> works;
  for (const SourceWork& w : author.works) works.push_back(&w);
  std::sort(works.begin(), works.end(), [](const SourceWork* x, const SourceWork* y) { return x->number < y->number; });
  for (std::size_t i = 0; i < works.size(); ++i) {
    const SourceWork& w = *works[i];
    if (w.number < 1 || w.number > 1023) Fail(w.origin, "work number " + std::to_string(w.number) + " is outside 1..1023");
    if (i > 0 && works[i - 1]->number == w.number) Fail(w.origin, "work " + std::to_string(w.number) + " is given twice");
    CheckText(w.origin, "the title", w.title, 149, false);
    if (w.levels.empty() || w.levels.size() > kLowerLevels) Fail(w.origin, "a work needs 1 to 5 citation levels");
    for (const std::string& l : w.levels) CheckText(w.origin, "a level name", l, 149, false);
    for (const std::string& l : w.canon) CheckText(w.origin, "a canon line", l, kMaxCanonLine, true);
    if (w.lines.empty()) Fail(w.origin, "work " + std::to_string(w.number) + " has no text lines");
  }

  const std::string a_value = Padded(author.number, 4);
  const std::filesystem::path txt_path = s.dir / ("TLG" + a_value + ".TXT");
  std::ofstream txt(txt_path, std::ios::binary | std::ios::trunc);
  if (!txt) throw BuildError(txt_path.string() + ": cannot be written");
  TextFileWriter text(txt, kMaxTextLinesPerBlock, s.chooser);
  IdTableWriter idt(s.chooser);
  idt.BeginAuthor(a_value, author.name);

  for (const SourceWork* wp : works) {
    const SourceWork& w = *wp;
    const int top = kLevelCount - static_cast<int>(w.levels.size());
    const std::string b_value = Padded(w.number, 3);
    ++s.serial;
    s.stats.BeginWork(static_cast<std::uint32_t>(s.serial));
    text.BeginWork(top);
    WorkLayout layout{author.number, w.number, s.serial, 0, 0, w.lines.size()};
    CitationValues previous{};
    for (std::size_t i = 0; i < w.lines.size(); ++i) {
      const SourceLine& line = w.lines[i];
      CheckText(line.origin, "the text line", line.text, kMaxTextLine, true);
      CitationValues values = ParseCitation(line, top);
      if (i > 0 && CompareCit(previous, values) >= 0) {
        Fail(line.origin, "citation " + line.citation + " does not come after " + w.lines[i - 1].citation +
                              " (citations increase within a work)");
      }
      previous = values;
      values[kLevelA] = a_value;
      values[kLevelB] = b_value;
      const std::uint32_t block = text.AddLine(values, line.text);
      if (i == 0) {
        layout.start_block = block;
        idt.BeginWork(b_value, w.title, w.levels, top, block, w.section_per_top_value);
      }
      idt.AddLine(block, values);
      layout.end_block = block;
      s.words.clear();
      ExtractWords(line.text, s.words);
      for (const std::string& word : s.words) {
        if (word.size() > kMaxWordLength) Fail(line.origin, "word " + word + " is longer than 39 characters");
        s.stats.Add(word);
      }
    }
    idt.EndWork();
    s.report.lines += w.lines.size();
    s.report.layout.push_back(layout);
    s.aw_list.push_back(static_cast<std::uint8_t>(author.number >> 6));
    s.aw_list.push_back(static_cast<std::uint8_t>(((author.number & 0x3F) << 2) | (w.number >> 8)));
    s.aw_list.push_back(static_cast<std::uint8_t>(w.number & 0xFF));
  }
  const std::uint32_t blocks = text.Finish();
  txt.close();
  if (!txt) throw BuildError(txt_path.string() + ": cannot be written");
  if (blocks > kMaxBlocks) Fail(where, "the text of author " + a_value + " takes more than 65536 blocks");
  s.report.text_bytes += static_cast<std::uint64_t>(blocks) * kBlockSize;

  Bytes table;
  try {
    table = idt.Finish();
  } catch (const std::length_error&) {
    Fail(where, "the ID table of author " + a_value + " is larger than 65535 bytes");
  }
  if (table.size() > kMaxIdTable) Fail(where, "the ID table of author " + a_value + " is larger than 65535 bytes");
  WriteBytes(s.dir / ("TLG" + a_value + ".IDT"), table);

  // Author table entry: an 8-byte file-name field, the name, a separator.
  std::string field = "TLG" + a_value;
  field.resize(8, ' ');
  s.author_table.insert(s.author_table.end(), field.begin(), field.end());
  s.author_table.insert(s.author_table.end(), author.name.begin(), author.name.end());
  s.author_table.push_back(0xFF);

  s.canon.push_back({author.number, "a", author.canon.empty() ? std::vector<std::string>{author.name} : author.canon});
  for (const SourceWork* wp : works) {
    s.canon.push_back({author.number, std::to_string(wp->number),
                       wp->canon.empty() ? std::vector<std::string>{wp->title} : wp->canon});
  }
  s.last_author = author.number;
  ++s.report.authors;
  s.report.works += static_cast<int>(works.size());
} catch (const std::length_error&) {
  Fail(author.origin, "the ID table of author " + Padded(author.number, 4) +
                          " outgrows its 16-bit fields: more than 65535 bytes, or a text of more than 65536 blocks");
}

BuildReport CorpusWriter::Finish() {
  State& s = *state_;
  if (s.report.authors == 0) throw BuildError("the corpus has no authors");

  const WordIndexReport words = WriteWordIndex(s.stats, s.dir, s.chooser);
  s.report.words = s.stats.entries().size();
  s.report.tokens = s.stats.tokens();
  s.report.word_list_blocks_used = words.blocks_used;

  Bytes aw = s.aw_list;
  aw.resize(static_cast<std::size_t>(kSerialCount) * 3, 0);
  WriteBytes(s.dir / "TLGAWLST.INX", aw);

  Bytes table = s.author_table;
  const std::string end = "*END    ";
  table.insert(table.end(), end.begin(), end.end());
  table.push_back(0xFF);
  if (table.size() > kAuthorTableSize) {
    throw BuildError("the author table takes " + std::to_string(table.size()) +
                     " bytes; it must fit in 26624 (shorter names or fewer authors)");
  }
  table.resize(kAuthorTableSize, 0);
  WriteBytes(s.dir / "AUTHTAB.DIR", table);

  // The canon: author 9999, work 001; level x the author, y "a" or the
  // work, z the line of the record.
  const std::filesystem::path can_path = s.dir / "DOCCAN1.TXT";
  std::ofstream can(can_path, std::ios::binary | std::ios::trunc);
  TextFileWriter text(can, kMaxCanonLinesPerBlock, s.chooser);
  IdTableWriter idt(s.chooser);
  const std::string a_value = Padded(kCanonAuthor, 4);
  idt.BeginAuthor(a_value, "Canon of authors and works");
  const int top = kLevelCount - 3;
  text.BeginWork(top);
  bool first = true;
  for (const CanonRecord& r : s.canon) {
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
      CitationValues values{};
      values[kLevelA] = a_value;
      values[kLevelB] = "001";
      values[top] = std::to_string(r.author);
      values[top + 1] = r.y;
      values[top + 2] = std::to_string(i + 1);
      const std::uint32_t block = text.AddLine(values, r.lines[i]);
      if (first) {
        idt.BeginWork("001", "Canon", {"author", "work", "line"}, top, block, false);
        first = false;
      }
      idt.AddLine(block, values);
    }
  }
  text.Finish();
  can.close();
  if (!can) throw BuildError(can_path.string() + ": cannot be written");
  Bytes can_idt = idt.Finish();
  if (can_idt.size() > kCanonIdtSize) {
    throw BuildError("the canon's ID table takes " + std::to_string(can_idt.size()) +
                     " bytes; the reader holds only its first 2048");
  }
  can_idt.resize(kCanonIdtSize, 0);
  WriteBytes(s.dir / "DOCCAN1.IDT", can_idt);

  s.report.total_bytes = DirectorySize(s.dir);
  return s.report;
}

void CheckCorpusLimits(const Corpus& corpus) {
  auto over = [](const std::string& what, std::size_t have, std::size_t limit) {
    throw BuildError(what + ": " + std::to_string(have) + ", " + std::to_string(have - limit) +
                     " more than the " + std::to_string(limit) + " the format holds");
  };
  if (corpus.authors.size() > kMaxAuthors) over("authors", corpus.authors.size(), kMaxAuthors);
  std::size_t works = 0;
  for (const SourceAuthor& a : corpus.authors) {
    works += a.works.size();
    if (a.works.size() > kMaxWorksPerAuthor) {
      over("works of author " + std::to_string(a.number), a.works.size(), kMaxWorksPerAuthor);
    }
    for (const SourceWork& w : a.works) {
      for (const SourceLine& l : w.lines) {
        if (l.text.size() > kMaxTextLine) {
          over((l.origin.empty() ? "" : l.origin + ": ") + "characters in the line " + l.citation +
                   " of work " + std::to_string(a.number) + "." + std::to_string(w.number),
               l.text.size(), kMaxTextLine);
        }
      }
    }
  }
  if (works > kSerialCount) over("works in the corpus (TLGAWLST.INX)", works, kSerialCount);
}

BuildReport BuildCorpus(const Corpus& corpus, const std::filesystem::path& out_dir,
                        const BuildOptions& options) {
  std::vector<const SourceAuthor*> authors;
  for (const SourceAuthor& a : corpus.authors) authors.push_back(&a);
  std::sort(authors.begin(), authors.end(),
            [](const SourceAuthor* x, const SourceAuthor* y) { return x->number < y->number; });
  for (std::size_t i = 1; i < authors.size(); ++i) {
    if (authors[i]->number == authors[i - 1]->number) {
      Fail(authors[i]->origin, "author " + std::to_string(authors[i]->number) + " is given twice");
    }
  }
  CorpusWriter writer(out_dir, options);
  for (const SourceAuthor* a : authors) writer.AddAuthor(*a);
  return writer.Finish();
}

BuildReport BuildCorpusStaged(const Corpus& corpus, const std::filesystem::path& out_dir,
                              const BuildOptions& options) {
  return Staged(out_dir, [&](const std::filesystem::path& dir) { return BuildCorpus(corpus, dir, options); });
}

BuildReport Staged(const std::filesystem::path& out_dir,
                   const std::function<BuildReport(const std::filesystem::path&)>& build) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(out_dir, ec);
  if (!fs::is_directory(out_dir)) throw BuildError(out_dir.string() + ": cannot be made a directory");
  const fs::path staging = out_dir / ".partial";
  fs::remove_all(staging, ec);
  BuildReport report;
  try {
    report = build(staging);
  } catch (...) {
    fs::remove_all(staging, ec);
    throw;
  }
  // The new corpus replaces the old one only when it is whole.
  static const std::regex ours(
      "TLG[0-9]{4}\\.(TXT|IDT)|TLGW(LIST|LINX|CNTS|CINX)\\.INX|TLGAWLST\\.INX|AUTHTAB\\.DIR|DOCCAN1\\.(TXT|IDT)");
  for (const auto& entry : fs::directory_iterator(out_dir)) {
    if (entry.is_regular_file() && std::regex_match(entry.path().filename().string(), ours)) fs::remove(entry.path());
  }
  for (const auto& entry : fs::directory_iterator(staging)) {
    fs::rename(entry.path(), out_dir / entry.path().filename());
  }
  fs::remove_all(staging, ec);
  return report;
}

std::uint64_t DirectorySize(const std::filesystem::path& dir) {
  std::uint64_t total = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.is_regular_file()) total += entry.file_size();
  }
  return total;
}

}  // namespace tlgbuild
