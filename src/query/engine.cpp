// The workstation's questions over its own operations.
#include "query/engine.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "base/tlgmem.h"
#include "canon/canon.h"
#include "citation/citation.h"
#include "commands/callback.h"
#include "commands/mainscreen.h"
#include "commands/makelist.h"
#include "commands/search.h"
#include "commands/selection.h"
#include "commands/textcmd.h"
#include "commands/walk.h"
#include "corpus/atab.h"
#include "corpus/author.h"
#include "corpus/awlst.h"
#include "corpus/init.h"
#include "corpus/wlist.h"
#include "platform/dosfile.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/keycodes.h"
#include "platform/machine.h"
#include "pattern/ptree.h"
#include "search/text.h"
#include "search/work.h"
#include "ui/entry.h"
#include "ui/notice.h"
#include "ui/win.h"

namespace query {
namespace {

// The CD-ROM drive the corpus directory is mapped to.
constexpr char kCdromLetter = 'D';
constexpr int kCdromDrive = kCdromLetter - 'A';

// The answer the notices get: a key to go on, and yes or no to questions.
bool answer_yes = false;
bool include_diacritics = false;
NoticeSink notice_sink = nullptr;

// A notice that waits is a message to the user: its text goes to the sink,
// and the key it waits for is given at once.
void ReportNotice(const char* text, int wait) {
  if (wait == 0) return;
  std::string line(text);
  const auto first = line.find_first_not_of(' ');
  const auto last = line.find_last_not_of(' ');
  line = first == std::string::npos ? "" : line.substr(first, last - first + 1);
  if (notice_sink != nullptr) notice_sink(line);
  const char key = wait == 2 ? (answer_yes ? 'Y' : 'N') : ' ';
  const auto stroke = plat::key::strokeForChar(key);
  if (stroke) plat::headless::pushKey(stroke->word, stroke->shift);
}

void MapCorpus(const EngineSetup& s) {
  std::string line = std::string("drive ") + kCdromLetter + " = ";
  std::string base;
  if (s.corpus) {
    line += *s.corpus;
  } else if (const std::string dir = plat::programDirectory(); !dir.empty()) {
    line += PELMAR_QUERY_CORPUS_FROM_PROGRAM;
    base = dir;
  } else {
    line += PELMAR_QUERY_SAMPLE_CORPUS;
  }
  plat::machine::loadFromText(line + "\n", base);
}

// The files start-up opens on the CD-ROM drive, in the order it opens
// them. It ends with fatal error 2 at the first it cannot open, in a line
// that names neither the file nor the directory.
constexpr std::array<const char*, 8> kStartupFiles = {
    "TLGWLIST.INX", "TLGWCNTS.INX", "TLGWLINX.INX", "TLGWCINX.INX",
    "TLGAWLST.INX", "DOCCAN1.IDT",  "DOCCAN1.TXT",  "AUTHTAB.DIR"};

// Which directory and which file start-up will stop at, or nothing when it
// opens them all.
std::optional<std::string> MissingCorpusFile() {
  const std::string drive = std::string(1, kCdromLetter) + ":";
  const std::string dir = plat::dos::hostPath(drive).value_or("?");
  for (const char* name : kStartupFiles) {
    if (plat::dos::File::open(drive + name, plat::dos::Mode::ReadBinary)) continue;
    if (!plat::dos::exists(drive)) {
      return "the corpus directory " + dir + " does not exist (no " + name + ")";
    }
    if (plat::dos::exists(drive + name)) {
      return "the corpus directory " + dir + " has " + name + ", but it cannot be read";
    }
    return "the corpus directory " + dir + " has no file " + name;
  }
  return std::nullopt;
}

// Patterns are Beta Code in either case; the engine's letters are capitals.
std::string Capitals(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string EntryValue(Handle entry) {
  std::array<char, kEntryBufferSize> value{};
  EntryGetValue(entry, value);
  return value.data();
}

// The run of the author/work list (0 the first) that holds author `author`,
// or -1.
int RunOfAuthor(int author) {
  int run = -1;
  for (std::uint16_t i = 0; i < AWSize(); ++i) {
    if (i == 0 || AWAuthor(i) != AWAuthor(static_cast<std::uint16_t>(i - 1))) ++run;
    if (AWAuthor(i) == author) return run;
  }
  return -1;
}

// Chooses the author as picking its name in the Author entry does: its
// files opened and its work lists built.
void ChooseAuthor(int run, int author) {
  const std::string name = AuthorName(author);
  SetAuthor(static_cast<std::int16_t>(run), name.c_str());
}

// The place of work `work` in the current author's filtered works, or -1.
int FilteredWork(int work) {
  for (std::int16_t k = 0; k < num_f_works; ++k) {
    if (filter_wnums[static_cast<std::size_t>(k)] == work) return k;
  }
  return -1;
}

// Makes the author's works the author/work list, as an author search does,
// and chooses the author. False when the corpus has no work of it.
bool ChooseAuthorAlone(int author) {
  FreeAll();
  if (CreateAWListFromAuth(&author, 1) == 0) return false;
  authorsForWord();
  ChooseAuthor(0, author);
  return true;
}

std::string LineText(const std::uint8_t* text) {
  if (text == nullptr) return "";
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(TextLineEnd(text) - text));
}

// The current line of the open work: its text up to its end.
std::string CurrentLineText() { return LineText(WorkTextLine(WorkLineIndex())); }

std::string CitEntryText() {
  SetNewCit();
  return EntryValue(cit_entry);
}

std::string FullCitation() {
  std::array<char, kCitStrSize> full{};
  CitStrfromStruc(WorkCitStruct(), full.data(), full.size());
  return full.data();
}

LineRow CurrentLine() { return {CitEntryText(), FullCitation(), CurrentLineText()}; }

}  // namespace

void StartEngine(const EngineSetup& setup, NoticeSink notices, plat::BreakHandler unexpected_key) {
  include_diacritics = false;
  notice_sink = notices;
  plat::setBreakHandler(unexpected_key);
  plat::headless::reset();
  MapCorpus(setup);
  if (setup.missing_file != nullptr) {
    if (const auto missing = MissingCorpusFile()) setup.missing_file(*missing);
  }
  setNoticeObserver(ReportNotice);
  // No one sees the main screen of the engine: its answers come from the
  // corpus and the entries, never from pixels, so nothing is drawn.
  plat::gfx::setUnseen(true);
  BringUpMainScreen();
  CFG cfg{};
  cfg.default_drive = 2;
  cfg.cdrom_drive = kCdromDrive;
  cfg.printer_port_id = -1;
  std::strncpy(cfg.def_printer_type.data(), "NONE", cfg.def_printer_type.size() - 1);
  InitializeCorpus(cfg);
  if (setup.context) SetContext(*setup.context);
  SetIncludeDiacritics(setup.include_diacritics);
}

void SetWholeListAnswer(bool yes) { answer_yes = yes; }

void SetContext(int lines) {
  EntrySetValue(context_entry, std::to_string(lines).c_str());
  SetNewContext();
}

void SetIncludeDiacritics(bool include) {
  if (include == include_diacritics) return;
  GetWordList(DIGNORE, smlist[0]);
  include_diacritics = include;
}

bool IncludeDiacritics() { return include_diacritics; }

std::string AuthorName(int author) {
  std::array<char, kAtabNameCopy + 1> name{};
  ATABNumbertoName(author, name.data());
  return name.data();
}

std::vector<WordRow> FindWords(const std::string& pattern) {
  EntrySetValue(word_entry, Capitals(pattern).c_str());
  WordListOption();
  std::vector<WordRow> rows;
  const int found = match_list != nullptr ? match_count : 0;
  for (int i = 0; i < found; ++i) {
    const WORD* w = match_words[static_cast<std::size_t>(i)];
    rows.push_back(
        {w->word_text != nullptr ? w->word_text->text.data() : "", static_cast<long>(w->total)});
  }
  return rows;
}

WorksFound FindWorks(const std::string& pattern) {
  EntrySetValue(word_entry, Capitals(pattern).c_str());
  FindWorksWithPattern();
  WorksFound answer;
  answer.found = word_is_set != 0 && AWSize() > 0;
  answer.total = answer.found ? MatchTotal() : 0;
  // Each entry's title comes from its author's work lists, built as
  // choosing the author builds them.
  int run = -1;
  for (std::uint16_t i = 0; answer.found && i < AWSize(); ++i) {
    const int author = AWAuthor(i);
    if (i == 0 || author != AWAuthor(static_cast<std::uint16_t>(i - 1)))
      ChooseAuthor(++run, author);
    const int k = FilteredWork(AWWork(i));
    answer.works.push_back({author, AWWork(i), AWCount(i), AuthorName(author),
                            k >= 0 ? filter_wlist[static_cast<std::size_t>(k)] : ""});
  }
  return answer;
}

std::vector<AuthorRow> FindAuthors(const std::string& prefix) {
  EntrySetValue(author_entry, prefix.c_str());
  FindApproxAuthors();
  // F3 keeps the names; the author table's search gives their numbers.
  constexpr int kMaxFound = 403;
  std::array<char*, kMaxFound + 1> names{};
  std::array<int, kMaxFound> numbers{};
  const int found = GetAuths(prefix.c_str(), names.data(), numbers.data(), kMaxFound);
  std::vector<AuthorRow> rows;
  for (int i = 0; i < found; ++i) {
    rows.push_back({numbers[static_cast<std::size_t>(i)], names[static_cast<std::size_t>(i)]});
    TLGfree(names[static_cast<std::size_t>(i)]);
  }
  return rows;
}

std::vector<AuthorRow> AllAuthors() {
  std::vector<AuthorRow> rows;
  for (int i = 0; i <= ATAB_AUTH_COUNT; ++i) {
    const int number = ATABEntryNumber(i);
    const char* name = ATABEntryName(i);
    if (number == 0 || name == nullptr) continue;
    rows.push_back({number, name});
  }
  return rows;
}

std::optional<std::vector<TitleRow>> AuthorTitles(int author) {
  if (!ChooseAuthorAlone(author)) return std::nullopt;
  std::vector<TitleRow> rows;
  for (std::size_t i = 0; i < work_list.size() && work_list[i] != nullptr; ++i) {
    rows.push_back({work_nums[i], block_list[i], work_list[i]});
  }
  return rows;
}

namespace {

// Chooses the author (and work) the walk starts at, as in the Author and
// Work entries; the reason when the list holds none.
std::optional<WalkEnd> ChooseStart(const WalkAsked& asked, int author) {
  const int run = RunOfAuthor(author);
  if (run < 0) return asked.all_text ? WalkEnd::NoAuthor : WalkEnd::NoAuthorMatch;
  ChooseAuthor(run, author);
  if (asked.work) {
    const int k = FilteredWork(*asked.work);
    if (k < 0) return asked.all_text ? WalkEnd::NoWork : WalkEnd::NoWorkMatch;
    SetWork(static_cast<std::int16_t>(k), filter_wlist[static_cast<std::size_t>(k)]);
  }
  return std::nullopt;
}

// The walk on from work to work as the next-match command takes it, but
// only over the author's works (none past the one work) when they were
// asked for: an author without a match need not have the rest of the list
// searched.
std::uint16_t NextWorkWithMatch(const WalkAsked& asked) {
  if (!asked.author) return WalkToNextMatch();
  if (asked.work) return 0;
  for (;;) {
    const int next = CurrentAWIndex() + 1;
    if (next >= static_cast<int>(AWSize()) ||
        AWAuthor(static_cast<std::uint16_t>(next)) != *asked.author) {
      return 0;
    }
    if (OpenNextWork() == 1) return 1;
  }
}

// The walk's first match. F2's works: as the next-match command does on a
// chosen work never opened, its first match or the first of the following
// works that holds one. All Matches in All Text: where the Find menu's
// item 2 stops, or, for an author asked for, that author chosen in its
// list of every work and the first match from there. `refused` gets the
// reason when the start asked for is not in the list.
std::uint16_t FirstMatch(const WalkAsked& asked, std::optional<WalkEnd>* refused) {
  if (asked.all_text) {
    if (!asked.author) {
      FindAllMatchesInText();
      return work_is_open != 0 ? 1 : 0;
    }
    if (SelectAllText() == 0) return 0;
    *refused = ChooseStart(asked, *asked.author);
  } else {
    FindWorksWithPattern();
    if (word_is_set == 0 || AWSize() == 0) return 0;
    *refused = ChooseStart(asked, asked.author.value_or(AWAuthor(0)));
  }
  if (*refused) return 0;
  return OpenCurrentWork() == 1 ? 1 : NextWorkWithMatch(asked);
}

// Whether the expression joins patterns with &. The word counts of such a
// work are every occurrence of both sides, and the walk reaches only those
// that stand near one another: fewer is its right answer, not a fault.
bool HasAnd(const TREENODE* node) {
  if (node == nullptr || node->type != kOperatorNode) return false;
  return node->elem.oper == '&' || HasAnd(node->left) || HasAnd(node->right);
}

}  // namespace

WalkSummary WalkMatches(const std::string& pattern, const WalkAsked& asked,
                        const std::function<bool(const MatchRow&)>& row) {
  EntrySetValue(word_entry, Capitals(pattern).c_str());
  WalkSummary summary;
  std::optional<WalkEnd> refused;
  std::uint16_t found = FirstMatch(asked, &refused);
  const bool comparable = !HasAnd(ParseTree());
  bool stopped = false;
  while (found == 1) {
    const int a = AWAuthor(static_cast<std::uint16_t>(CurrentAWIndex()));
    const int w = AWWork(static_cast<std::uint16_t>(CurrentAWIndex()));
    ++summary.reached;
    if (!row({a, w, CitEntryText(), FullCitation(), CurrentLineText()})) {
      stopped = true;
      break;
    }
    if (asked.rows_alone && !asked.author) {
      // The rest of the walk as rows, the works ahead searched on threads.
      stopped = WalkRows([&](const WalkFind& f) {
                  ++summary.reached;
                  const auto entry = static_cast<std::uint16_t>(f.entry);
                  // The citation as the Cit. entry keeps it.
                  EntrySetValue(cit_entry, std::string(f.citation).c_str());
                  return row({AWAuthor(entry), AWWork(entry), EntryValue(cit_entry),
                              std::string(f.full_citation), std::string(f.text)});
                }) == 1;
      break;
    }
    found =
        asked.author ? (NextMatch() != 0 ? 1 : NextWorkWithMatch(asked)) : GoToNextMatchCitation();
  }
  if (refused) {
    summary.end = *refused;
    return summary;
  }
  // The word counts say how many matches the works in question hold.
  for (std::uint16_t i = 0; comparable && i < AWSize(); ++i) {
    if ((asked.author && AWAuthor(i) != *asked.author) || (asked.work && AWWork(i) != *asked.work))
      continue;
    summary.counted += AWCount(i);
  }
  if (!stopped && summary.reached < summary.counted) {
    summary.end = WalkEnd::FellShort;
  } else {
    summary.end = summary.reached > 0 ? WalkEnd::Found : WalkEnd::NothingFound;
  }
  return summary;
}

AroundLines LinesAround(int before, int after) {
  AroundLines around;
  const int line = WorkLineIndex();
  for (int i = std::max(0, line - before); i < line; ++i) {
    if (WorkHasLine(i) != 0) around.before.push_back(LineText(WorkTextLine(i)));
  }
  for (int i = line + 1; i <= line + after && WorkHasLine(i) != 0; ++i) {
    around.after.push_back(LineText(WorkTextLine(i)));
  }
  return around;
}

std::vector<Span> MatchesOnCurrentLine() {
  std::vector<Span> spans;
  const std::uint8_t* text = WorkTextLine(WorkLineIndex());
  if (text == nullptr) return spans;
  const std::uint8_t* end = TextLineEnd(text);
  // The list's entries may lie in other blocks of the window: pointers of
  // different buffers are ordered by std::less only.
  const std::less<const std::uint8_t*> before;
  for (int n = 0; n < WorkMatchCount(); ++n) {
    const std::uint8_t* b = WorkMatchBegin(n);
    const std::uint8_t* e = WorkMatchEnd(n);
    if (b == nullptr || e == nullptr || before(b, text) || !before(b, end)) continue;
    if (before(end, e)) e = end;
    spans.push_back({static_cast<std::size_t>(b - text), static_cast<std::size_t>(e - text)});
  }
  return spans;
}

namespace {

// Opens the author's work at its first line, as F4 does on a chosen work.
GotoEnd OpenWork(int author, int work) {
  if (!ChooseAuthorAlone(author)) return GotoEnd::NoAuthor;
  const int k = FilteredWork(work);
  if (k < 0) return GotoEnd::NoWork;
  SetWork(static_cast<std::int16_t>(k), filter_wlist[static_cast<std::size_t>(k)]);
  text_search = 0;
  if (OpenCurrentWork() == 0) return GotoEnd::NoText;
  return GotoEnd::Found;
}

}  // namespace

GotoEnd GotoCitation(int author, int work, const std::string& citation, LineRow* line) {
  if (const GotoEnd opened = OpenWork(author, work); opened != GotoEnd::Found) return opened;
  EntrySetValue(cit_entry, citation.c_str());
  if (WorkGotoCit(citation.c_str()) == 0) return GotoEnd::NoCitation;
  if (line != nullptr) *line = CurrentLine();
  return GotoEnd::Found;
}

GotoEnd ReadText(int author, int work, const std::string& citation, int offset, int count,
                 TextWindow* window) {
  const GotoEnd end =
      citation.empty() ? OpenWork(author, work) : GotoCitation(author, work, citation, nullptr);
  if (end != GotoEnd::Found) return end;
  // Line by line, so that the move stops at the work's edge.
  for (; offset < 0 && WorkMoveLineIndex(-1) != 0; ++offset) {
  }
  for (; offset > 0 && WorkMoveLineIndex(1) != 0; --offset) {
  }
  window->lines.clear();
  window->at_start = WorkMoveLineIndex(-1) == 0;
  if (!window->at_start) WorkMoveLineIndex(1);
  window->at_end = false;
  for (int i = 0; i < count; ++i) {
    window->lines.push_back(CurrentLine());
    if (WorkMoveLineIndex(1) == 0) {
      window->at_end = true;
      break;
    }
  }
  return GotoEnd::Found;
}

CanonEnd CanonEntry(int author, int work, std::vector<std::string>* lines) {
  lines->clear();
  // Only works of the corpus are looked up: the canon is fatal about
  // records it does not hold.
  if (!ChooseAuthorAlone(author)) return CanonEnd::NoAuthor;
  if (work != 0 && FilteredWork(work) < 0) return CanonEnd::NoWork;
  CanBibInit();
  char** text = CanBibGetBiblio(author, work);
  for (int i = 0; text != nullptr && i < kCanBibLines && text[i] != nullptr; ++i) {
    lines->emplace_back(text[i]);
  }
  CanBibFree();
  return CanonEnd::Found;
}

}  // namespace query
