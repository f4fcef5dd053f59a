// WORK: the open work's window of text blocks, its line index, citations,
// and the search of the work into match lists.
#include "search/work.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/services.h"
#include "base/tlgmem.h"
#include "citation/citation.h"
#include "corpus/author.h"
#include "corpus/file.h"
#include "corpus/inxfile.h"
#include "pattern/strsrch.h"
#include "search/text.h"

thread_local constinit WORK Work = {
    .is_open = 0,
    .is_search_mode = 0,
    .text_file = nullptr,
    .name = {},
    .author_num = 0,
    .work_num = 0,
    .start_block = 0,
    .end_block = 0,
    .curr_block = 0,
    .num_blocks_loaded = 0,
    .num_blocks_in_work = 0,
    .buffers = {},
    .line_cnt = {},
    .line_ptr = {},
    .line_index = 0,
    .line_max = 0,
    .line_min = 0,
    .context = 1,
    .linestart = {},
    .citstart = {},
    .currcit = {},
};

namespace {

constexpr const char* kModule = "work";

// The line numbers the fatal errors of this module report. Users quote them
// and tests expect them, so they stay as they are when the file changes.
constexpr int kLineReadWindow = 489;    // a window block read short
constexpr int kLineTooManyLines = 512;  // 99: more lines than the window holds
constexpr int kLineBadOperator = 788;   // 99: an operator the parser never makes

// 1 until the window's buffers have been taken.
thread_local int first_work = 1;
thread_local unsigned int work_beg_found = 0;
// A buffer beside the window into which a window move reads, so that a
// failed read leaves the window whole; it changes places with the buffer
// the move gives up.
thread_local std::uint8_t* spare_buffer = nullptr;
// Whether the work's text file was the current author's file when the work
// was opened; the file is then read only while it still is.
thread_local bool file_of_author = false;
// A thread that searches ahead reads an author's file of its own, through
// its own view, and never asks the author module (the program's thread
// changes it as it walks).
thread_local const plat::dos::File* own_file = nullptr;
thread_local const plat::dos::FileView* own_view = nullptr;
// The thread's own file without a view is read kAheadBlocks blocks at a
// time, with one seek and one read of the host, and its size asked once:
// the blocks of the works it searches are read in order, most of them
// once, and a read and a seek for every block cost more than the copy.
constexpr int kAheadBlocks = 16;
struct OwnBlocks {
  std::vector<std::uint8_t> bytes;
  int first = 0;   // the block at bytes[0]
  int count = 0;   // the whole blocks held
  long size = -1;  // the file's size, once asked
  void Forget() {
    count = 0;
    size = -1;
  }
};
thread_local OwnBlocks own_blocks;

thread_local MATCHLIST* match_list = nullptr;
thread_local int curr_match = 0;

// The entries of the current list ordered by their first character, built
// when the highlight first asks after the list was made, so that a letter
// is looked up among a window's hundreds of matches in a few steps; and
// the length of the longest entry, which bounds how far before a position
// an entry that holds it can begin.
thread_local MATCH* by_begin = nullptr;
thread_local int by_begin_count = 0;
thread_local std::ptrdiff_t longest_match = 0;
thread_local bool by_begin_built = false;

// The citation of a line while it is being checked.
thread_local citation_t line_cit{};
// The window line whose citation line_cit holds as LineCitation decoded it,
// or -1: a later line of the same block is decoded from there on instead of
// from the block's start, so that a walk through a block's matches decodes
// each ID run once. Every change of the window forgets it.
thread_local int line_cit_line = -1;
// The window's first line of the work when the window's cut found it and
// line_cit still holds its citation as decoded from the window's first line
// on, which is what going to the work's beginning decodes; else -1.
thread_local int first_line_in_cit = -1;

// Whether the window's blocks are loaded but not yet cut into lines: a
// search passes over a window in which no pattern of its expression occurs
// without indexing it or decoding a citation, and the index is made when a
// window has a candidate or when anything asks for the window's lines.
thread_local bool index_pending = false;
// Whether that window is the work's first as NewWork loaded it, whose first
// line still has to be found when it is indexed.
thread_local bool first_window_pending = false;
// Whether a search takes its shortcuts: it passes over windows without a
// candidate, and takes the occurrences of a block the work before shares
// with it from that work's search (the plain path, every window indexed and
// searched, is kept for comparison).
bool search_shortcuts = true;

// A work's last block is most often the next work's first, and a walk
// searches it for both. The occurrences the first search found there, of
// every pattern it looked for and on the lines of either work, are kept
// with the block's bytes; a search of the same bytes for the same pattern
// takes them instead of searching again. What a search finds in a block
// depends on its bytes alone; its number only spares comparing the bytes of
// other blocks.
struct SharedBlock {
  int block = -1;
  std::vector<std::uint8_t> bytes;
  struct Finds {
    std::string key;  // the pattern, its type and the ignore set
    std::vector<std::pair<std::uint16_t, std::uint16_t>> at;  // begins and ends in the block
  };
  std::vector<Finds> finds;
};
thread_local SharedBlock shared_block;
// The entries of the line index from this one on are null: the index is
// cleared only up to where an earlier window filled it.
thread_local int index_high = 0;

// A level's value read as a decimal number.
int LevelNumber(const char* val) {
  int number = 0;
  for (; *val >= '0' && *val <= '9' && number < 100000; ++val) {
    number = number * 10 + (*val - '0');
  }
  return number;
}

// Copies a level's description or value, a string of at most
// kCitLevLen - 1 characters.
void CopyLevelString(char* to, const char* from) {
  // Byte by byte: the strings are a few characters long, most of them empty.
  for (std::size_t n = 0; n + 1 < kCitLevLen; ++n) {
    to[n] = from[n];
    if (from[n] == '\0') {
      return;
    }
  }
  to[kCitLevLen - 1] = '\0';
}

// Makes cit the current citation: the levels' strings, not the whole 2400
// bytes, for the walk takes the citation of every match.
void SetCurrentCitation(const citation_t& cit) {
  for (std::size_t i = 0; i < cit.size(); ++i) {
    CopyLevelString(Work.currcit[i].level_desc, cit[i].level_desc);
    CopyLevelString(Work.currcit[i].level_val, cit[i].level_val);
  }
}

bool IsWorkCitation(const citation_t& cit) {
  return LevelNumber(&cit[kLevelB].level_val[0]) == Work.work_num;
}

// The number of lines the window's index holds.
int WindowLines() {
  if (Work.num_blocks_loaded <= 0) {
    return 0;
  }
  const int last = Work.num_blocks_loaded - 1;
  return Work.line_ptr[static_cast<std::size_t>(last)] +
         Work.line_cnt[static_cast<std::size_t>(last)];
}

bool FileReadable() {
  if (Work.text_file != nullptr && Work.text_file == own_file) return true;
  return Work.text_file != nullptr && (!file_of_author || TextFile() == Work.text_file);
}

// The view of the work's text file when it is the current author's file
// and has one, else null.
const plat::dos::FileView* ViewOfWorkFile() {
  if (Work.text_file != nullptr && Work.text_file == own_file) return own_view;
  return file_of_author && TextFile() == Work.text_file ? TextView() : nullptr;
}

// Reads block `block` of the thread's own file into buf, from the blocks
// read ahead, and ends it with a NUL; false where the file has no whole
// block there, as a read of that block alone would find.
bool ReadOwnBlock(int block, std::uint8_t* buf) {
  OwnBlocks& own = own_blocks;
  if (block < own.first || block >= own.first + own.count) {
    own.bytes.resize(static_cast<std::size_t>(kAheadBlocks) * kWorkBlockSize);
    MoveToBlock(Work.text_file, static_cast<std::uint32_t>(block));
    const std::size_t got = Work.text_file->read(own.bytes.data(), own.bytes.size());
    own.first = block;
    own.count = static_cast<int>(got / kWorkBlockSize);
    if (own.count == 0) {
      return false;
    }
  }
  const auto at = static_cast<std::size_t>(block - own.first) * kWorkBlockSize;
  std::memcpy(buf, own.bytes.data() + at, kWorkBlockSize);
  buf[kWorkBlockSize - 1] = 0;
  return true;
}

// The size of the thread's own file, asked of the host once.
long OwnFileSize(plat::dos::File* file) {
  if (own_blocks.size < 0) {
    own_blocks.size = file->size();
  }
  return own_blocks.size;
}

// Reads block `block` of the text file into buf and ends it with a NUL.
bool ReadBlock(int block, std::uint8_t* buf) {
  if (block < 0 || !FileReadable()) {
    return false;
  }
  // The author's file is read through its view where there is one: a copy
  // out of memory, with no seek or read of the host.
  if (const plat::dos::FileView* view = ViewOfWorkFile()) {
    const std::size_t at = static_cast<std::size_t>(block) * kWorkBlockSize;
    if (at > view->size() || view->size() - at < static_cast<std::size_t>(kWorkBlockSize)) {
      return false;
    }
    std::memcpy(buf, view->data() + at, kWorkBlockSize);
    buf[kWorkBlockSize - 1] = 0;
    return true;
  }
  if (Work.text_file == own_file) {
    return ReadOwnBlock(block, buf);
  }
  MoveToBlock(Work.text_file, static_cast<std::uint32_t>(block));
  if (Work.text_file->read(buf, kWorkBlockSize) != static_cast<std::size_t>(kWorkBlockSize)) {
    return false;
  }
  buf[kWorkBlockSize - 1] = 0;
  return true;
}

// Nulls the line index's entries from line `from` on.
void ClearIndexFrom(int from) {
  if (from < index_high) {
    std::fill(Work.linestart.begin() + from, Work.linestart.begin() + index_high, nullptr);
    std::fill(Work.citstart.begin() + from, Work.citstart.begin() + index_high, nullptr);
  }
  index_high = from;
}

void ClearWindow() {
  line_cit_line = -1;
  first_line_in_cit = -1;
  index_pending = false;
  first_window_pending = false;
  Work.num_blocks_loaded = 0;
  Work.line_cnt = {};
  Work.line_ptr = {};
  Work.line_index = 0;
  Work.line_max = 0;
  Work.line_min = 0;
  ClearIndexFrom(0);
}

// The first line from which the citation of line k is decoded: the first
// line of the last window block whose first line lies before k (line 0 for
// the lines of the first block).
int DecodeStart(int k) {
  int start = 0;
  for (int i = 0; i < Work.num_blocks_loaded; ++i) {
    const int first = Work.line_ptr[static_cast<std::size_t>(i)];
    if (first < k) {
      start = first;
    }
  }
  return start;
}

// Applies the ID bytes of lines from to to (both included) to cit.
void ApplyRuns(int from, int to, citation_t* cit) {
  for (int k = from; k <= to; ++k) {
    const std::uint8_t* run = Work.citstart[static_cast<std::size_t>(k)];
    if (run != nullptr) {
      DecodeBinCitBuf(run, cit);
    }
  }
}

// The citation of window line k, decoded from its block's start; false when
// there is no such line.
bool LineCitation(int k, citation_t* cit) {
  if (k < 0 || k >= WindowLines()) {
    return false;
  }
  const int start = DecodeStart(k);
  const bool go_on = cit == &line_cit && line_cit_line >= 0 && line_cit_line <= k &&
                     DecodeStart(line_cit_line) == start;
  if (cit == &line_cit) {
    first_line_in_cit = -1;
  }
  if (go_on) {
    ApplyRuns(line_cit_line + 1, k, cit);
  } else {
    CitFromTextIndex(&Work.citstart[static_cast<std::size_t>(start)], k - start, cit);
  }
  if (cit == &line_cit) {
    line_cit_line = k;
  }
  return true;
}

// Whether the citation of window line `first`, decoded as LineCitation
// decodes it (from the first line of the block before, for the first line
// of a block), names the work; the lines are decoded for the work's level
// alone where their runs allow (DecodeUpperLevels), else whole.
bool FirstLineIsWork(int first, citation_t* cit) {
  if (first < 0 || first >= WindowLines()) {
    return false;
  }
  InitCit(cit);
  for (int k = DecodeStart(first); k <= first; ++k) {
    const std::uint8_t* run = Work.citstart[static_cast<std::size_t>(k)];
    if (run != nullptr && DecodeUpperLevels(run, cit) == nullptr) {
      return LineCitation(first, cit) && IsWorkCitation(*cit);
    }
  }
  return IsWorkCitation(*cit);
}

// The last line of window block i that belongs to the work, or -1. The
// citations are those LineCitation gives, decoded in one pass over the
// block. Only the work's level is looked at, so the lines after the first
// are decoded without the lower levels' counts where their runs allow
// (DecodeUpperLevels), and whole where they do not.
int LastWorkLineOfBlock(int i, citation_t* cit) {
  const int first = Work.line_ptr[static_cast<std::size_t>(i)];
  const int count = Work.line_cnt[static_cast<std::size_t>(i)];
  if (count <= 0) {
    return -1;
  }
  const int first_last = FirstLineIsWork(first, cit) ? first : -1;
  const auto each_line = [&](auto apply) {
    int last = first_last;
    InitCit(cit);
    ApplyRuns(first, first, cit);
    for (int k = first + 1; k < first + count; ++k) {
      const std::uint8_t* run = Work.citstart[static_cast<std::size_t>(k)];
      if (run != nullptr && !apply(run)) {
        return -2;
      }
      if (IsWorkCitation(*cit)) {
        last = k;
      }
    }
    return last;
  };
  const int last =
      each_line([cit](const std::uint8_t* run) { return DecodeUpperLevels(run, cit) != nullptr; });
  if (last != -2) {
    return last;
  }
  return each_line([cit](const std::uint8_t* run) {
    DecodeBinCitBuf(run, cit);
    return true;
  });
}

// The ordered copy of the current list is made again for the next list.
void ForgetOrder() {
  if (by_begin != nullptr) {
    TLGfree(by_begin);
    by_begin = nullptr;
  }
  by_begin_count = 0;
  longest_match = 0;
  by_begin_built = false;
}

// The window's first line, up to `last`, whose citation names the work's
// author and work (the first line of the work); `last` + 1 when none does.
int FirstWorkLine(int last) {
  InitCit(&line_cit);
  for (int k = 0; k <= last && k < WindowLines(); ++k) {
    // The citation of lines 0 to k, one run further at each step.
    ApplyRuns(k, k, &line_cit);
    if (LevelNumber(&line_cit[kLevelA].level_val[0]) == Work.author_num &&
        LevelNumber(&line_cit[kLevelB].level_val[0]) == Work.work_num) {
      return k;
    }
  }
  return last + 1;
}

void FreeMatchList() {
  MatchListFree(match_list);
  match_list = nullptr;
  ForgetOrder();
}

// An empty list is never kept.
MATCHLIST* KeepIfAny(MATCHLIST* list) {
  if (list != nullptr && list->count == 0) {
    MatchListFree(list);
    return nullptr;
  }
  return list;
}

// Pointers into different buffers are ordered by std::less only.
const std::less<const std::uint8_t*> before_in_memory;

bool Inside(const std::uint8_t* p, const std::uint8_t* lo, const std::uint8_t* hi) {
  return !before_in_memory(p, lo) && before_in_memory(p, hi);
}

void BuildOrder() {
  by_begin_built = true;
  if (match_list == nullptr) {
    return;
  }
  by_begin_count = match_list->count;
  by_begin =
      static_cast<MATCH*>(TLGmalloc(static_cast<std::size_t>(by_begin_count) * sizeof(MATCH)));
  std::copy(match_list->matches, match_list->matches + by_begin_count, by_begin);
  std::sort(by_begin, by_begin + by_begin_count,
            [](const MATCH& a, const MATCH& b) { return before_in_memory(a.begin, b.begin); });
  for (int i = 0; i < by_begin_count; ++i) {
    const MATCH& m = by_begin[i];
    longest_match = std::max(longest_match, m.end - m.begin);
  }
}

// The markup codes of Beta Code (fonts, brackets, quotation marks and the
// rest, most followed by digits), which stand against the words they mark.
bool IsMarkup(std::uint8_t c) { return c != 0 && std::strchr("[]<>{}\"%@#^$&", c) != nullptr; }

// The dash _ among them: it stands against the words it parts.
bool IsPunctuation(std::uint8_t c) { return c != 0 && std::strchr(".;,-:?_", c) != nullptr; }

bool IsDigit(std::uint8_t c) { return c >= '0' && c <= '9'; }

bool IsWordEnd(std::uint8_t c) { return c == ' ' || c >= 0x80 || IsPunctuation(c) || IsMarkup(c); }

// Whether a word begins at begin, in the block starting at block: after a
// space, an ID byte or the block's start, or after the capital mark with or
// without diacritics between; and, looking past the word's marks, after
// punctuation, a markup code with its digits, a sigma's form digit, or the
// apostrophe that ends an elided word before it.
bool IsWordStart(const std::uint8_t* block, const std::uint8_t* begin) {
  if (begin <= block) {
    return true;  // the block's start counts as a line start
  }
  const std::uint8_t just_before = begin[-1];
  if (just_before == ' ' || just_before >= 0x80) {
    return true;
  }
  const std::uint8_t* p = begin - 1;
  while (p > block && DiaVal(static_cast<char>(*p)) != 0) {
    --p;
  }
  if (*p == '*' || IsMarkup(*p) || IsPunctuation(*p)) {
    return true;
  }
  if (IsDigit(*p)) {
    while (p > block && IsDigit(*p)) {
      --p;
    }
    // A markup code's digits, or a sigma's form (S1, S2, S3) ending the
    // word before.
    return IsMarkup(*p) || *p == 'S';
  }
  if (*p == '\'' && p > block) {
    const auto elided = static_cast<char>(p[-1]);
    return elided != '\'' && (LetterVal(elided) != 0 || DiaVal(elided) != 0);
  }
  return false;
}

// Whether begin lies in a Latin passage of its line: after an & with no $
// between. Such a passage is Latin, shown in Latin letters, and the word
// index holds no word of it.
bool InLatinPassage(const std::uint8_t* block, const std::uint8_t* begin) {
  const std::uint8_t* const shift = LastScriptShift(block, begin);
  return shift != nullptr && *shift == '&';
}

// Whether the occurrence [begin, end) in the block starting at block stands
// as a whole word of Greek text. An elided word ends at its apostrophe,
// whatever follows.
bool IsWholeWord(const std::uint8_t* block, const std::uint8_t* begin, const std::uint8_t* end) {
  if (!IsWordStart(block, begin) || InLatinPassage(block, begin)) {
    return false;
  }
  const std::uint8_t* last = end;
  while (last > begin && DiaVal(static_cast<char>(last[-1])) != 0) {
    --last;
  }
  const bool elided = last - begin >= 2 && last[-1] == '\'' && last[-2] != '\'';
  // A sigma's form digit (S1, S2, S3) ends the word as the word index ends it.
  const bool sigma_form = end > begin && end[-1] == 'S' && IsDigit(*end);
  return elided || sigma_form || IsWordEnd(*end);
}

bool IsBreathingOrAccent(char c) { return c != 0 && std::strchr(")(/\\=", c) != nullptr; }

// The form a word pattern takes for the word written with a capital, where
// Beta Code puts the capital mark and the first letter's breathing and
// accents before the letter: A)XILH=OS is *)AXILH=OS in the text. Only
// under the search type that keeps breathings does a pattern need it (the
// other passes over the breathing and finds both), and only when its first
// letter carries a breathing; a diphthong keeps its breathing after the
// second letter for capitals too (*OI(). Wildcard patterns match at word
// starts only, and the capital mark is no word character: their form
// begins at the breathing. Empty when no form is needed.
std::string CapitalForm(const char* pattern, int str_type) {
  if (str_type != kWordPattern || searchtype != 1 || pattern == nullptr ||
      LetterVal(pattern[0]) < 2) {
    return {};
  }
  std::size_t marks_end = 1;
  bool breathing = false;
  while (IsBreathingOrAccent(pattern[marks_end])) {
    breathing = breathing || pattern[marks_end] == ')' || pattern[marks_end] == '(';
    ++marks_end;
  }
  if (!breathing) {
    return {};
  }
  const std::string_view typed(pattern);
  std::string form = typed.find_first_of("#.") == std::string_view::npos ? "*" : "";
  form.append(typed.substr(1, marks_end - 1));
  form += pattern[0];
  form.append(typed.substr(marks_end));
  return form;
}

// The occurrences of a word pattern and of its capital form, one stream in
// text order: each search answers the earlier of the two forms' next
// occurrences and sets the match results to it. The occurrence of the form
// not taken is kept while it is still the first at or after the next scan
// position, so that each form's search goes over a block once.
class WordForms {
 public:
  WordForms(const WordForms&) = delete;
  WordForms& operator=(const WordForms&) = delete;

  // The searches are made ready once for the window's blocks.
  WordForms(const std::uint8_t* pattern, int str_type)
      : capital_(CapitalForm(reinterpret_cast<const char*>(pattern), str_type)),
        searches_{PatternSearch(pattern),
                  PatternSearch(reinterpret_cast<const std::uint8_t*>(capital_.c_str()))} {}

  // The first occurrence of either form at or after scan, searched in the
  // remaining bytes of its block; null when there is none.
  const std::uint8_t* Next(const std::uint8_t* scan, int remaining) {
    if (capital_.empty()) {
      return searches_[0].Find(scan, remaining);
    }
    for (std::size_t i = 0; i < forms_.size(); ++i) {
      forms_[i].SearchFrom(searches_[i], scan, remaining);
    }
    const Form* first = &forms_[0];
    if (first->begin == nullptr || (forms_[1].begin != nullptr && forms_[1].begin < first->begin)) {
      first = &forms_[1];
    }
    if (first->begin == nullptr) {
      return nullptr;
    }
    beg_of_patt = first->begin;
    end_of_patt = first->end;
    return first->begin;
  }

 private:
  struct Form {
    // The last search: where it started, the end of its text, and what it
    // found (begin null for nothing).
    const std::uint8_t* from = nullptr;
    const std::uint8_t* limit = nullptr;
    const std::uint8_t* begin = nullptr;
    const std::uint8_t* end = nullptr;

    void SearchFrom(const PatternSearch& search, const std::uint8_t* scan, int remaining) {
      const std::uint8_t* const scan_limit = scan + remaining;
      // The same block (the same end), the scan not before the last
      // search's start and not past what it found: the same answer.
      if (from != nullptr && limit == scan_limit && from <= scan &&
          (begin == nullptr || scan <= begin)) {
        return;
      }
      from = scan;
      limit = scan_limit;
      begin = search.Find(scan, remaining);
      end = begin != nullptr ? end_of_patt : nullptr;
    }
  };

  std::string capital_;
  std::array<PatternSearch, 2> searches_;
  std::array<Form, 2> forms_;
};

// What NewWork makes of the work's first window: the current line on the
// work's first line (line 1 when the window does not hold it), which is
// also the window's first line of the work.
void SetFirstLine() {
  // The window's cut has decoded the lines up to the work's first already.
  if (first_line_in_cit >= 0 && first_line_in_cit == Work.line_min) {
    Work.line_index = first_line_in_cit;
    work_beg_found = 1;
    SetCurrentCitation(line_cit);
    return;
  }
  if (WorkGotoBeg() == 0) {
    Work.line_index = 1;
  }
  Work.line_min = Work.line_index;
}

// Cuts a window that was loaded uncut into lines, as loading it would have.
void EnsureIndex() {
  if (!index_pending) {
    return;
  }
  MakeLineIndex(Work.num_blocks_loaded);
  if (first_window_pending) {
    first_window_pending = false;
    SetFirstLine();
  }
}

// What names a pattern's occurrences in the shared block: the pattern, its
// type, the search type (which also chooses the capital form) and its
// ignore set.
std::string FindsKey(const char* pattern, int str_type) {
  std::string key(pattern);
  key += '\0';
  key += static_cast<char>('0' + str_type);
  key += static_cast<char>('0' + (searchtype == 1 ? 1 : 0));
  key += CurrentIgnoreSet();
  return key;
}

// The window's block i as the block number of the text file.
int WindowBlock(int i) { return Work.curr_block - Work.num_blocks_loaded + i; }

// The occurrences kept for window block i, when it is the work's first
// block and holds the bytes kept, for the pattern of `key`; else null.
const SharedBlock::Finds* KeptFinds(int i, const std::string& key) {
  const SharedBlock& kept = shared_block;
  if (!search_shortcuts || debug_pelmar != 0 || i != 0 || WindowBlock(0) != Work.start_block ||
      kept.block != Work.start_block ||
      std::memcmp(kept.bytes.data(), Work.buffers[0], kWorkBlockSize) != 0) {
    return nullptr;
  }
  for (const SharedBlock::Finds& finds : kept.finds) {
    if (finds.key == key) {
      return &finds;
    }
  }
  return nullptr;
}

// Where the occurrences of window block i are to be kept, emptied, when it
// is the work's last block (the next work's first); else null.
SharedBlock::Finds* KeepFinds(int i, const std::string& key) {
  SharedBlock& kept = shared_block;
  if (!search_shortcuts || i != Work.num_blocks_loaded - 1 ||
      WindowBlock(i) != Work.end_block) {
    return nullptr;
  }
  const std::uint8_t* const block = Work.buffers[static_cast<std::size_t>(i)];
  if (kept.block != Work.end_block || std::memcmp(kept.bytes.data(), block, kWorkBlockSize) != 0) {
    kept.block = Work.end_block;
    kept.bytes.assign(block, block + kWorkBlockSize);
    kept.finds.clear();
  }
  for (SharedBlock::Finds& finds : kept.finds) {
    if (finds.key == key) {
      finds.at.clear();
      return &finds;
    }
  }
  kept.finds.push_back({key, {}});
  return &kept.finds.back();
}

// Whether the expression can have a match in the window: a pattern that
// occurs somewhere in one of its blocks, the occurrences combined as Find
// combines the lists (an and needs both sides, a not its left side). When
// it cannot, Find would give null, every pattern's list being empty, and
// the window need not be cut into lines. The first occurrence in a block is
// the first that SearchText would look at there.
bool MayMatch(const TREENODE* ptree) {
  if (ptree == nullptr) {
    return false;
  }
  if (ptree->type == kWordPattern || ptree->type == kStringPattern) {
    if (ptree->elem.word == nullptr) {
      return false;
    }
    WordForms forms(reinterpret_cast<const std::uint8_t*>(ptree->elem.word), ptree->type);
    const std::string key = search_shortcuts ? FindsKey(ptree->elem.word, ptree->type) : "";
    for (int i = 0; i < Work.num_blocks_loaded; ++i) {
      std::uint8_t* const block = Work.buffers[static_cast<std::size_t>(i)];
      block[kWorkBlockSize - 1] = 0;
      if (const SharedBlock::Finds* kept = KeptFinds(i, key)) {
        if (kept->at.empty()) {
          continue;
        }
        // What the search would have found first.
        beg_of_patt = block + kept->at.front().first;
        end_of_patt = block + kept->at.front().second;
        return true;
      }
      if (forms.Next(block, kWorkBlockSize) != nullptr) {
        return true;
      }
      // A shared block without an occurrence is kept as one.
      if (SharedBlock::Finds* keep = KeepFinds(i, key)) {
        keep->at.clear();
      }
    }
    return false;
  }
  switch (ptree->elem.oper) {
    case '&':
      return MayMatch(ptree->left) && MayMatch(ptree->right);
    case '%':
      return MayMatch(ptree->left) || MayMatch(ptree->right);
    case '~':
      return MayMatch(ptree->left);
    default:
      return true;  // Find reports the operator
  }
}

// Loads the window from curr_block on, as LoadBlocks does; with `defer`
// the blocks are left uncut until a candidate or a question asks for lines.
unsigned int LoadWindow(bool defer) {
  const int count = std::min(kWorkBlocks, Work.end_block - Work.curr_block + 1);
  if (count <= 0 || Work.curr_block < 0 || Work.buffers[0] == nullptr || !FileReadable()) {
    return 0;
  }
  for (int i = 0; i < count; ++i) {
    if (!ReadBlock(Work.curr_block + i, Work.buffers[static_cast<std::size_t>(i)])) {
      ReadError(kWorkBlockSize, kModule, kLineReadWindow);
    }
  }
  Work.curr_block += count;
  Work.num_blocks_loaded = count;
  first_window_pending = false;
  if (defer) {
    index_pending = true;
    line_cit_line = -1;
  } else {
    MakeLineIndex(count);
  }
  return 1;
}

// Moves the window one block, as GetNewBlock does; with `defer` the window
// is left uncut.
unsigned int MoveWindow(int direction, bool defer) {
  const int loaded = Work.num_blocks_loaded;
  if (loaded <= 0 || spare_buffer == nullptr) {
    return 0;
  }
  const int first_block = Work.curr_block - loaded;
  if (direction == 0) {
    if (Work.curr_block > Work.end_block || !ReadBlock(Work.curr_block, spare_buffer)) {
      return 0;
    }
    std::uint8_t* const given_up = Work.buffers[0];
    if (loaded == kWorkBlocks) {
      // The first block leaves the window; the new one comes last.
      Work.buffers[0] = Work.buffers[1];
      Work.buffers[1] = Work.buffers[2];
      Work.buffers[2] = spare_buffer;
      spare_buffer = given_up;
    } else {
      const auto free_place = static_cast<std::size_t>(loaded);
      std::swap(Work.buffers[free_place], spare_buffer);
      Work.num_blocks_loaded = loaded + 1;
    }
    Work.curr_block += 1;
  } else {
    if (first_block - 1 < Work.start_block || !ReadBlock(first_block - 1, spare_buffer)) {
      return 0;
    }
    if (loaded == kWorkBlocks) {
      // The last block leaves the window; the new one comes first.
      std::uint8_t* const given_up = Work.buffers[2];
      Work.buffers[2] = Work.buffers[1];
      Work.buffers[1] = Work.buffers[0];
      Work.buffers[0] = spare_buffer;
      spare_buffer = given_up;
      Work.curr_block -= 1;
    } else {
      std::uint8_t* const free_buffer = Work.buffers[static_cast<std::size_t>(loaded)];
      for (int i = loaded; i > 0; --i) {
        Work.buffers[static_cast<std::size_t>(i)] = Work.buffers[static_cast<std::size_t>(i - 1)];
      }
      Work.buffers[0] = spare_buffer;
      spare_buffer = free_buffer;
      Work.num_blocks_loaded = loaded + 1;
    }
  }
  first_window_pending = false;
  if (defer) {
    index_pending = true;
    line_cit_line = -1;
  } else {
    MakeLineIndex(Work.num_blocks_loaded);
  }
  return 1;
}

}  // namespace

void SetSearchShortcuts(bool on) { search_shortcuts = on; }

void SetThreadTextFile(const plat::dos::File* file, const plat::dos::FileView* view) {
  own_file = file;
  own_view = file != nullptr ? view : nullptr;
  own_blocks.Forget();
}

void EndThreadWork() {
  FreeMatchList();
  if (first_work == 0) {
    for (std::uint8_t*& buffer : Work.buffers) {
      TLGfree(buffer);
      buffer = nullptr;
    }
    TLGfree(spare_buffer);
    spare_buffer = nullptr;
    first_work = 1;
  }
  Work.is_open = 0;
  Work.text_file = nullptr;
  ClearWindow();
  own_file = nullptr;
  own_view = nullptr;
  own_blocks = OwnBlocks{};
}

unsigned int NewWork(plat::dos::File* text_file, const char* name, int anum, int wnum, int sblock,
                     int eblock, unsigned int is_search) {
  if (first_work != 0) {
    for (std::uint8_t*& buffer : Work.buffers) {
      buffer = static_cast<std::uint8_t*>(TLGmalloc(kWorkBlockSize));
    }
    spare_buffer = static_cast<std::uint8_t*>(TLGmalloc(kWorkBlockSize));
    first_work = 0;
  }
  Work.text_file = text_file;
  const bool own = text_file != nullptr && text_file == own_file;
  file_of_author = !own && text_file != nullptr && text_file == TextFile();
  Work.num_blocks_in_work = 0;
  if (text_file != nullptr) {
    const plat::dos::FileView* view = own ? own_view : file_of_author ? TextView() : nullptr;
    if (sblock >= 0 && view == nullptr && !own) {
      MoveToBlock(text_file, static_cast<std::uint32_t>(sblock));
    }
    const long size = view != nullptr ? static_cast<long>(view->size())
                      : own           ? OwnFileSize(text_file)
                                      : text_file->size();
    Work.num_blocks_in_work = size > 0 ? static_cast<int>(size / kWorkBlockSize) : 0;
  }
  ClearWindow();
  InitCit(&Work.currcit);
  work_beg_found = 0;
  Work.start_block = sblock;
  Work.curr_block = sblock;
  Work.end_block = eblock < 0 ? Work.num_blocks_in_work - 1 : eblock;
  std::snprintf(Work.name.data(), Work.name.size(), "%s", name != nullptr ? name : "");
  Work.author_num = anum;
  Work.work_num = wnum;
  Work.is_search_mode = is_search;

  FreeMatchList();
  curr_match = 0;

  Work.is_open = LoadWindow(is_search != 0 && search_shortcuts);
  if (index_pending) {
    first_window_pending = true;
  } else {
    SetFirstLine();
  }
  if (is_search != 0) {
    Work.is_open = SearchWork();
  }
  // A search that found nothing may leave its last window uncut: the work
  // is not open, and its current citation stays empty.
  if (!index_pending) {
    WorkRecalcCit();
  }
  return Work.is_open;
}

unsigned int LoadBlocks() { return LoadWindow(false); }

void MakeLineIndex(int num_blocks) {
  index_pending = false;
  // The window's lines are new: a citation decoded on a line of the window
  // before is no place to go on from.
  line_cit_line = -1;
  num_blocks = std::clamp(num_blocks, 0, kWorkBlocks);
  int lines = 0;
  for (int i = 0; i < kWorkBlocks; ++i) {
    const auto b = static_cast<std::size_t>(i);
    Work.line_ptr[b] = lines;
    Work.line_cnt[b] = 0;
    if (i >= num_blocks) {
      continue;
    }
    const auto at = static_cast<std::size_t>(lines);
    const int count =
        IndexBlock(Work.buffers[b], &Work.linestart[at], &Work.citstart[at], kWorkMaxLines - lines);
    if (count > kWorkMaxLines - lines) {
      FatalError(99, kModule, kLineTooManyLines);
    }
    lines += count;
    Work.line_cnt[b] = count;
  }
  // The entries past the last line are null (those up to `lines` were
  // written above).
  index_high = std::max(index_high, lines);
  ClearIndexFrom(lines);

  // The window's last line of the work, looked for from the end. A window
  // none of whose lines belongs to the work (a work's last window that
  // holds only the block it shares with the next work) has no line of it:
  // line_max is left below line_min, so that no line of the next work is
  // taken as this work's.
  int last = -1;
  for (int i = num_blocks - 1; i >= 0 && last < 0; --i) {
    last = LastWorkLineOfBlock(i, &line_cit);
  }
  Work.line_max = last;
  // The first line of the work: where the window begins at the work's
  // first block, which may hold the end of the work before, the first line
  // whose citation is the work's; further on, the window's first line.
  Work.line_min = 0;
  // line_cit was used for other lines above.
  line_cit_line = -1;
  first_line_in_cit = -1;
  if (last >= 0 && num_blocks > 0 && Work.curr_block - num_blocks <= Work.start_block) {
    Work.line_min = FirstWorkLine(last);
    if (Work.line_min <= last) {
      first_line_in_cit = Work.line_min;
      // FirstWorkLine decoded the work's first line from the window's first
      // line on, as LineCitation decodes the lines of the first block: the
      // search's first match goes on from there.
      if (DecodeStart(Work.line_min) == 0) {
        line_cit_line = Work.line_min;
      }
    }
  }
}

unsigned int GetNewBlock(int direction) {
  EnsureIndex();
  return MoveWindow(direction, false);
}

unsigned int WorkMoveLineIndex(int delta) {
  EnsureIndex();
  if (Work.num_blocks_loaded <= 0) {
    return 0;
  }
  const int old_line = Work.line_index;
  int step = 0;  // the window's move: 1 forward, -1 back
  if (Work.line_index + delta > Work.line_max) {
    // A full window gives up its first block and its lines.
    const int given_up = Work.num_blocks_loaded == kWorkBlocks ? Work.line_cnt[0] : 0;
    if (GetNewBlock(0) == 0) {
      return 0;
    }
    Work.line_index -= given_up;
    step = 1;
  } else if (Work.line_index + delta < 0) {
    if (GetNewBlock(1) == 0) {
      return 0;
    }
    Work.line_index += Work.line_cnt[0];
    step = -1;
  }
  Work.line_index += delta;
  const unsigned int result = WorkRecalcCit();
  if (result == 0) {
    Work.line_index -= delta;
    // A move of more lines than the window's step brought in can leave the
    // current line in the block the step gave up: the window steps back,
    // so that the current line stays the line it was.
    if (step != 0 && (Work.line_index < 0 || Work.line_index > Work.line_max) &&
        GetNewBlock(step > 0 ? 1 : 0) != 0) {
      Work.line_index = old_line;
    }
  }
  return result;
}

unsigned int WorkRecalcCit() {
  EnsureIndex();
  if (!LineCitation(Work.line_index, &line_cit) || !IsWorkCitation(line_cit)) {
    return 0;
  }
  SetCurrentCitation(line_cit);
  return 1;
}

unsigned int WorkGotoBeg() {
  EnsureIndex();
  work_beg_found = 0;
  const int lines = WindowLines();
  InitCit(&Work.currcit);
  for (int k = 0; k <= Work.line_max && k < lines; ++k) {
    // The citation of lines 0 to k, one run further at each step.
    ApplyRuns(k, k, &Work.currcit);
    if (LevelNumber(&Work.currcit[kLevelA].level_val[0]) == Work.author_num &&
        LevelNumber(&Work.currcit[kLevelB].level_val[0]) == Work.work_num) {
      Work.line_index = k;
      work_beg_found = 1;
      return 1;
    }
  }
  return 0;
}

unsigned int WorkGotoCit(const char* cit_string) {
  EnsureIndex();
  if (cit_string == nullptr || Work.num_blocks_loaded <= 0 || !FileReadable()) {
    return 0;
  }
  ScratchCit wanted_scratch;
  citation_t* wanted = wanted_scratch.get();
  if (CitStrtoStruct(cit_string, wanted) != kCitStrOk) {
    return 0;
  }
  std::snprintf(&(*wanted)[kLevelA].level_val[0], kCitLevLen, "%04d", Work.author_num);
  std::snprintf(&(*wanted)[kLevelB].level_val[0], kCitLevLen, "%03d", Work.work_num);

  std::uint8_t* table = CitationLoadFromIdt(IdtFile());
  if (table == nullptr) {
    return 0;
  }
  std::uint16_t found_block = 0;
  const std::uint8_t* where = WhereisCit(table, wanted, &found_block);
  TLGfree(table);
  if (where == nullptr || found_block >= kCitNotWork) {
    return 0;
  }
  int block = found_block;
  if (block + 3 > Work.end_block) {
    block = Work.end_block - 2;
  }
  block = std::max(block, 0);

  // What a go-to that finds nothing gives back.
  const int old_first_block = Work.curr_block - Work.num_blocks_loaded;
  const int old_line_index = Work.line_index;
  const int old_line_min = Work.line_min;
  ScratchCit old_cit_scratch;
  *old_cit_scratch.get() = Work.currcit;

  Work.curr_block = block;
  if (LoadBlocks() != 0) {
    InitCit(&Work.currcit);
    const int lines = WindowLines();
    for (int k = 0; k <= Work.line_max && k < lines; ++k) {
      ApplyRuns(k, k, &Work.currcit);
      if (k >= Work.line_min && CompareCit(&Work.currcit, wanted) >= 0) {
        Work.line_index = k;
        return 1;
      }
    }
  }
  Work.curr_block = old_first_block;
  LoadBlocks();
  Work.line_index = old_line_index;
  Work.line_min = old_line_min;
  Work.currcit = *old_cit_scratch.get();
  return 0;
}

int WorkLineIndex() {
  EnsureIndex();
  return Work.line_index;
}

const std::uint8_t* WorkTextLine(int index) {
  EnsureIndex();
  if (index < 0 || index > kWorkMaxLines) {
    return nullptr;
  }
  return Work.linestart[static_cast<std::size_t>(index)];
}

const std::uint8_t* WorkTextLineEnd(int index) {
  const std::uint8_t* const text = WorkTextLine(index);
  if (text == nullptr) {
    return nullptr;
  }
  // A line's text ends where the next line of its block begins with its ID
  // bytes; the last line of a block ends at the block's NUL.
  for (int i = 0; i < Work.num_blocks_loaded; ++i) {
    const auto b = static_cast<std::size_t>(i);
    if (index >= Work.line_ptr[b] && index + 1 < Work.line_ptr[b] + Work.line_cnt[b]) {
      return Work.citstart[static_cast<std::size_t>(index) + 1];
    }
  }
  return TextLineEnd(text);
}

const std::uint8_t* WorkCitLine(int index) {
  EnsureIndex();
  if (index < 0 || index > kWorkMaxLines) {
    return nullptr;
  }
  return Work.citstart[static_cast<std::size_t>(index)];
}

unsigned int WorkHasLine(int index) {
  EnsureIndex();
  return index >= Work.line_min && index <= Work.line_max && WorkTextLine(index) != nullptr ? 1 : 0;
}

int WorkNumLinesInBlock(int block_num) {
  EnsureIndex();
  if (block_num < 0 || block_num >= kWorkBlocks) {
    return 0;
  }
  return Work.line_cnt[static_cast<std::size_t>(block_num)];
}

void WorkChangeContext(int new_context) { Work.context = new_context; }

citation_t* WorkCitStruct() { return &Work.currcit; }

unsigned int WorkBegFound() {
  const unsigned int found = work_beg_found;
  work_beg_found = 0;
  return found;
}

unsigned int WorkIsSearchMode() { return Work.is_search_mode; }

unsigned int WorkIsOpen() { return Work.is_open; }

// ---- The search of the open work.

unsigned int SearchWork() {
  curr_match = 0;
  const int patterns = PTreePatternCount();
  FreeMatchList();
  for (;;) {
    // A window without a candidate is passed over uncut.
    if (!index_pending || MayMatch(ParseTree())) {
      EnsureIndex();
      MATCHLIST* found = Find(ParseTree());
      if (found != nullptr) {
        match_list = found;
        SortMatchList();
        Work.line_index = match_list->matches[0].line;
        WorkRecalcCit();
        return 1;
      }
    }
    // Several patterns move one block at a time, so that occurrences of
    // different patterns in neighbouring blocks can still pair.
    const unsigned int moved =
        patterns > 1 ? MoveWindow(0, search_shortcuts) : LoadWindow(search_shortcuts);
    if (moved == 0) {
      return 0;
    }
  }
}

MATCHLIST* Find(const TREENODE* ptree) {
  if (ptree == nullptr) {
    return nullptr;
  }
  if (ptree->type == kWordPattern || ptree->type == kStringPattern) {
    return SearchText(ptree->elem.word, ptree->type);
  }
  MATCHLIST* right = Find(ptree->right);
  MATCHLIST* left = Find(ptree->left);
  switch (ptree->elem.oper) {
    case '&':
      return AndMatchList(left, right);
    case '%':
      return OrMatchList(left, right);
    case '~':
      return NotMatchList(left, right);
    default:
      FatalError(99, kModule, kLineBadOperator);
  }
}

MATCHLIST* SearchText(const char* tpattern, int str_type) {
  if (tpattern == nullptr) {
    return nullptr;
  }
  const auto* pattern = reinterpret_cast<const std::uint8_t*>(tpattern);
  WordForms forms(pattern, str_type);
  const std::string key = search_shortcuts ? FindsKey(tpattern, str_type) : "";
  MATCHLIST* list = MatchListNew();
  for (int i = 0; i < Work.num_blocks_loaded; ++i) {
    const auto b = static_cast<std::size_t>(i);
    std::uint8_t* const block = Work.buffers[b];
    block[kWorkBlockSize - 1] = 0;
    const std::uint8_t* const block_end = block + kWorkBlockSize;
    const int first_line = Work.line_ptr[b];
    const int last_line = first_line + Work.line_cnt[b] - 1;
    // The line of the occurrences moves forward with them through the
    // block's lines: the last line whose ID bytes start at or before the
    // occurrence (the number of line starts before it, less one).
    int line = first_line;
    const auto take = [&](const std::uint8_t* begin, const std::uint8_t* end) {
      while (line < last_line && Work.citstart[static_cast<std::size_t>(line) + 1] <= begin) {
        ++line;
      }
      const bool counts = line <= Work.line_max && line >= Work.line_min &&
                          (str_type != kWordPattern || IsWholeWord(block, begin, end));
      if (counts) {
        MatchListAppend(list, MATCH{begin, end, line});
      }
    };
    if (const SharedBlock::Finds* kept = KeptFinds(i, key)) {
      for (const auto& [begin, end] : kept->at) {
        take(block + begin, block + end);
      }
      // The match results as the search would have left them.
      if (!kept->at.empty()) {
        beg_of_patt = block + kept->at.back().first;
        end_of_patt = block + kept->at.back().second;
      }
      continue;
    }
    SharedBlock::Finds* const keep = KeepFinds(i, key);
    const std::uint8_t* scan = block;
    for (;;) {
      const int remaining = static_cast<int>(block_end - scan);
      if (remaining <= 0 || forms.Next(scan, remaining) == nullptr) {
        break;
      }
      const std::uint8_t* const begin = beg_of_patt;
      const std::uint8_t* const end = end_of_patt;
      take(begin, end);
      if (keep != nullptr) {
        keep->at.emplace_back(static_cast<std::uint16_t>(begin - block),
                              static_cast<std::uint16_t>(end - block));
      }
      // Go on after the occurrence, and at least one byte further.
      scan = std::max(end, begin + 1);
      if (scan >= block_end) {
        break;
      }
    }
  }
  return KeepIfAny(list);
}

void SortMatchList() {
  if (match_list == nullptr) {
    return;
  }
  const int count = match_list->count;
  auto& m = match_list->matches;
  int gap = 1;
  while (gap * 3 <= count) {
    gap *= 3;
  }
  for (; gap >= 1; gap /= 3) {
    for (int i = gap; i < count; ++i) {
      const MATCH moving = m[static_cast<std::size_t>(i)];
      int j = i;
      while (j >= gap && m[static_cast<std::size_t>(j - gap)].line > moving.line) {
        m[static_cast<std::size_t>(j)] = m[static_cast<std::size_t>(j - gap)];
        j -= gap;
      }
      m[static_cast<std::size_t>(j)] = moving;
    }
  }
}

MATCHLIST* AndMatchList(MATCHLIST* l1, MATCHLIST* l2) {
  if (l1 == nullptr || l2 == nullptr) {
    MatchListFree(l1);
    MatchListFree(l2);
    return nullptr;
  }
  auto partners = [](const MATCH& a, const MATCH& b) {
    const int apart = a.line > b.line ? a.line - b.line : b.line - a.line;
    return apart < Work.context;
  };
  // Each entry of l1 that has a partner, followed by those of its partners
  // in l2 not yet taken: every entry of either list that has a partner,
  // once.
  auto* taken2 = static_cast<bool*>(TLGmalloc(static_cast<std::size_t>(l2->count) * sizeof(bool)));
  MATCHLIST* both = MatchListNew();
  for (int i = 0; i < l1->count; ++i) {
    const MATCH& a = l1->matches[i];
    bool appended = false;
    for (int j = 0; j < l2->count; ++j) {
      if (!partners(a, l2->matches[j])) {
        continue;
      }
      if (!appended) {
        MatchListAppend(both, a);
        appended = true;
      }
      if (!taken2[j]) {
        MatchListAppend(both, l2->matches[j]);
        taken2[j] = true;
      }
    }
  }
  TLGfree(taken2);
  MatchListFree(l1);
  MatchListFree(l2);
  return KeepIfAny(both);
}

MATCHLIST* OrMatchList(MATCHLIST* l1, MATCHLIST* l2) {
  if (l1 == nullptr) {
    return l2;
  }
  if (l2 == nullptr) {
    return l1;
  }
  for (int j = 0; j < l2->count; ++j) {
    MatchListAppend(l1, l2->matches[j]);
  }
  MatchListFree(l2);
  return l1;
}

MATCHLIST* NotMatchList(MATCHLIST* l1, MATCHLIST* l2) {
  MatchListFree(l2);
  return l1;
}

unsigned int NextMatch() {
  unsigned int found = 0;
  if (match_list != nullptr && curr_match < match_list->count - 1) {
    ++curr_match;
    Work.line_index = match_list->matches[static_cast<std::size_t>(curr_match)].line;
    found = 1;
  } else if (LoadWindow(search_shortcuts) != 0) {
    found = SearchWork();
  }
  if (found != 0) {
    WorkRecalcCit();
  }
  return found;
}

const std::uint8_t* WorkMatchBegin(int n) {
  if (n < 0 || n >= WorkMatchCount()) {
    return nullptr;
  }
  return match_list->matches[static_cast<std::size_t>(n)].begin;
}

const std::uint8_t* WorkMatchEnd(int n) {
  if (n < 0 || n >= WorkMatchCount()) {
    return nullptr;
  }
  return match_list->matches[static_cast<std::size_t>(n)].end;
}

int WorkMatchCount() { return match_list != nullptr ? match_list->count : 0; }

bool WorkMatchPlace(int* block, int* offset) {
  if (match_list == nullptr || curr_match < 0 || curr_match >= match_list->count) {
    return false;
  }
  const std::uint8_t* begin = match_list->matches[curr_match].begin;
  for (int i = 0; i < Work.num_blocks_loaded; ++i) {
    const std::uint8_t* buffer = Work.buffers[static_cast<std::size_t>(i)];
    if (buffer != nullptr && Inside(begin, buffer, buffer + kWorkBlockSize)) {
      *block = Work.curr_block - Work.num_blocks_loaded + i;
      *offset = static_cast<int>(begin - buffer);
      return true;
    }
  }
  return false;
}

unsigned int WorkMatchContains(const std::uint8_t* position) {
  if (position == nullptr) {
    return 0;
  }
  return WorkMatchOverlaps(position, position + 1);
}

unsigned int WorkMatchOverlaps(const std::uint8_t* begin, const std::uint8_t* end) {
  if (match_list == nullptr || begin == nullptr || !before_in_memory(begin, end)) {
    return 0;
  }
  if (!by_begin_built) {
    BuildOrder();
  }
  for (const std::uint8_t* buffer : Work.buffers) {
    if (buffer == nullptr || !Inside(begin, buffer, buffer + kWorkBlockSize)) {
      continue;
    }
    // The entries that begin before `end`, taken back from the last of
    // them while they lie in this buffer and may still reach `begin`.
    const MATCH* const first = by_begin;
    const MATCH* at = std::lower_bound(
        first, first + by_begin_count, end,
        [](const MATCH& m, const std::uint8_t* p) { return before_in_memory(m.begin, p); });
    while (at != first) {
      --at;
      if (!Inside(at->begin, buffer, buffer + kWorkBlockSize) ||
          begin - at->begin > longest_match) {
        break;
      }
      if (before_in_memory(begin, at->end)) {
        return 1;
      }
    }
    return 0;
  }
  return 0;
}

MATCHLIST* MatchListNew() { return static_cast<MATCHLIST*>(TLGmalloc(sizeof(MATCHLIST))); }

void MatchListAppend(MATCHLIST* list, const MATCH& match) {
  if (list->count >= list->capacity) {
    const int capacity = std::max(2 * list->capacity, 32);
    const std::size_t size = static_cast<std::size_t>(capacity) * sizeof(MATCH);
    list->matches = static_cast<MATCH*>(list->matches == nullptr ? TLGmalloc(size)
                                                                 : TLGrealloc(list->matches, size));
    list->capacity = capacity;
  }
  list->matches[list->count] = match;
  ++list->count;
}

void MatchListFree(MATCHLIST* list) {
  if (list == nullptr) {
    return;
  }
  if (list->matches != nullptr) {
    TLGfree(list->matches);
  }
  TLGfree(list);
}
