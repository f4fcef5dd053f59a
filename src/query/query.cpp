// pelmar-query: the commands over the workstation's own operations.
#include "query/query.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/keycodes.h"
#include "platform/machine.h"
#include "query/args.h"
#include "query/output.h"
#include "query/unicode.h"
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

std::FILE* Out() { return plat::standardOutput(); }
std::FILE* Err() { return plat::standardError(); }

int UsageError(const std::string& why) {
  std::fprintf(Err(), "pelmar-query: %s (pelmar-query --help for the commands)\n", why.c_str());
  return kUsageError;
}

int NotFound(const std::string& why) {
  std::fprintf(Err(), "pelmar-query: %s\n", why.c_str());
  return kNothingFound;
}

// A notice that waits is a message to the user: its text goes to standard
// error, and the key it waits for is given at once.
void ReportNotice(const char* text, int wait) {
  if (wait == 0) return;
  std::string line(text);
  const auto first = line.find_first_not_of(' ');
  const auto last = line.find_last_not_of(' ');
  line = first == std::string::npos ? "" : line.substr(first, last - first + 1);
  std::fprintf(Err(), "%s\n", line.c_str());
  const char key = wait == 2 ? (answer_yes ? 'Y' : 'N') : ' ';
  const auto stroke = plat::key::strokeForChar(key);
  if (stroke) plat::headless::pushKey(stroke->word, stroke->shift);
}

// Every key the engine reads is given by ReportNotice; any other read is a
// question the tool does not know.
int UnexpectedKeyRead() {
  std::fflush(Out());
  std::fputs("pelmar-query: the engine waited for a key that the tool cannot give\n", Err());
  std::fflush(Err());
  std::_Exit(kUnexpectedKeyRead);
  return 0;
}

void MapCorpus(const Options& o) {
  std::string line = std::string("drive ") + kCdromLetter + " = ";
  std::string base;
  if (o.corpus) {
    line += *o.corpus;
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

// Says, before start-up's fatal line, which directory and which file it
// will stop at.
void NameMissingCorpusFile() {
  const std::string drive = std::string(1, kCdromLetter) + ":";
  const std::string dir = plat::dos::hostPath(drive).value_or("?");
  for (const char* name : kStartupFiles) {
    if (plat::dos::File::open(drive + name, plat::dos::Mode::ReadBinary)) continue;
    if (!plat::dos::exists(drive)) {
      std::fprintf(Err(), "pelmar-query: the corpus directory %s does not exist (no %s)\n",
                   dir.c_str(), name);
    } else if (plat::dos::exists(drive + name)) {
      std::fprintf(Err(), "pelmar-query: the corpus directory %s has %s, but it cannot be read\n",
                   dir.c_str(), name);
    } else {
      std::fprintf(Err(), "pelmar-query: the corpus directory %s has no file %s\n", dir.c_str(),
                   name);
    }
    std::fflush(Err());
    return;
  }
}

// Start-up as the workstation's, on the headless screen and with the
// configuration the tool needs: the corpus on drive D:, no printer.
void StartEngine(const Options& o) {
  answer_yes = o.whole_list;
  plat::setBreakHandler(UnexpectedKeyRead);
  plat::headless::reset();
  MapCorpus(o);
  NameMissingCorpusFile();
  setNoticeObserver(ReportNotice);
  BringUpMainScreen();
  CFG cfg{};
  cfg.default_drive = 2;
  cfg.cdrom_drive = kCdromDrive;
  cfg.printer_port_id = -1;
  std::strncpy(cfg.def_printer_type.data(), "NONE", cfg.def_printer_type.size() - 1);
  InitializeCorpus(cfg);
  if (o.context) {
    EntrySetValue(context_entry, std::to_string(*o.context).c_str());
    SetNewContext();
  }
  if (o.include_diacritics) GetWordList(DIGNORE, smlist[0]);
}

// Patterns are Beta Code in either case; the engine's letters are capitals.
std::string Capitals(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string Greek(const Options& o, std::string beta) {
  return o.letters == Letters::Unicode ? BetaToUnicode(beta) : beta;
}

Field Number(const char* name, long value) { return {name, std::to_string(value), true}; }

std::string AuthorName(int author) {
  std::array<char, kAtabNameCopy + 1> name{};
  ATABNumbertoName(author, name.data());
  return name.data();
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

// The current line of the open work: its text up to its end.
std::string CurrentLineText() {
  const std::uint8_t* text = WorkTextLine(WorkLineIndex());
  if (text == nullptr) return "";
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(TextLineEnd(text) - text));
}

std::string CitEntryText() {
  SetNewCit();
  return EntryValue(cit_entry);
}

std::string FullCitation() {
  std::array<char, kCitStrSize> full{};
  CitStrfromStruc(WorkCitStruct(), full.data(), full.size());
  return full.data();
}

int Words(const Options& o, Output& out) {
  EntrySetValue(word_entry, Capitals(o.args[0]).c_str());
  WordListOption();
  out.BeginList();
  const int found = match_list != nullptr ? match_count : 0;
  for (int i = 0; i < found; ++i) {
    const WORD* w = match_words[static_cast<std::size_t>(i)];
    const std::string text = w->word_text != nullptr ? w->word_text->text.data() : "";
    out.Add({{"word", Greek(o, text)}, Number("frequency", static_cast<long>(w->total))});
  }
  out.EndList();
  return found > 0 ? kFound : kNothingFound;
}

int Works(const Options& o, Output& out) {
  EntrySetValue(word_entry, Capitals(o.args[0]).c_str());
  FindWorksWithPattern();
  const bool found = word_is_set != 0 && AWSize() > 0;
  const std::uint32_t total = found ? MatchTotal() : 0;
  // Each entry's title comes from its author's work lists, built as
  // choosing the author builds them.
  std::vector<Row> rows;
  int run = -1;
  for (std::uint16_t i = 0; found && i < AWSize(); ++i) {
    const int author = AWAuthor(i);
    if (i == 0 || author != AWAuthor(static_cast<std::uint16_t>(i - 1)))
      ChooseAuthor(++run, author);
    const int k = FilteredWork(AWWork(i));
    rows.push_back({Number("author", author),
                    Number("work", AWWork(i)),
                    Number("count", AWCount(i)),
                    {"author_name", AuthorName(author)},
                    {"title", k >= 0 ? filter_wlist[static_cast<std::size_t>(k)] : ""}});
  }
  out.BeginList("works");
  for (const Row& r : rows) out.Add(r);
  out.EndList({Number("total", static_cast<long>(total))});
  return found ? kFound : kNothingFound;
}

// Every entry of the author table that names an author's files, in table
// order.
int AllAuthors(Output& out) {
  out.BeginList();
  int found = 0;
  for (int i = 0; i <= ATAB_AUTH_COUNT; ++i) {
    const int number = ATABEntryNumber(i);
    const char* name = ATABEntryName(i);
    if (number == 0 || name == nullptr) continue;
    out.Add({Number("author", number), {"name", name}});
    ++found;
  }
  out.EndList();
  return found > 0 ? kFound : kNothingFound;
}

int Authors(const Options& o, Output& out) {
  if (o.args.empty()) return AllAuthors(out);
  EntrySetValue(author_entry, o.args[0].c_str());
  FindApproxAuthors();
  // F3 keeps the names; the author table's search gives their numbers.
  constexpr int kMaxFound = 403;
  std::array<char*, kMaxFound + 1> names{};
  std::array<int, kMaxFound> numbers{};
  const int found = GetAuths(o.args[0].c_str(), names.data(), numbers.data(), kMaxFound);
  out.BeginList();
  for (int i = 0; i < found; ++i) {
    out.Add({Number("author", numbers[static_cast<std::size_t>(i)]),
             {"name", names[static_cast<std::size_t>(i)]}});
    TLGfree(names[static_cast<std::size_t>(i)]);
  }
  out.EndList();
  return found > 0 ? kFound : kNothingFound;
}

int Titles(const Options& o, Output& out) {
  const int author = *ReadNumber(o.args[0], 1, 9999);
  if (!ChooseAuthorAlone(author)) {
    out.BeginList();
    out.EndList();
    return NotFound("no author " + o.args[0] + " in the corpus");
  }
  out.BeginList();
  std::size_t i = 0;
  for (; i < work_list.size() && work_list[i] != nullptr; ++i) {
    out.Add(
        {Number("work", work_nums[i]), Number("block", block_list[i]), {"title", work_list[i]}});
  }
  out.EndList();
  // An author of the list whose ID table holds no work has nothing to show.
  return i > 0 ? kFound : NotFound("author " + o.args[0] + " has no works in the corpus");
}

// Chooses the author (and work) the walk starts at, as in the Author and
// Work entries; false, after saying why, when the list holds none.
bool ChooseStart(const Options& o, int author) {
  const std::string a = std::to_string(author);
  const int run = RunOfAuthor(author);
  if (run < 0) {
    NotFound(o.all_text ? "no author " + a + " in the corpus"
                        : "no work of author " + a + " contains " + o.args[0]);
    return false;
  }
  ChooseAuthor(run, author);
  if (o.work) {
    const int k = FilteredWork(*o.work);
    if (k < 0) {
      const std::string w = std::to_string(*o.work);
      NotFound(o.all_text ? "no work " + w + " of author " + a
                          : "work " + w + " of author " + a + " does not contain " + o.args[0]);
      return false;
    }
    SetWork(static_cast<std::int16_t>(k), filter_wlist[static_cast<std::size_t>(k)]);
  }
  return true;
}

// The walk on from work to work as the next-match command takes it, but
// only over the author's works (none past the one work) when they were
// asked for: an author without a match need not have the rest of the list
// searched.
std::uint16_t NextWorkWithMatch(const Options& o) {
  if (!o.author) return WalkToNextMatch();
  if (o.work) return 0;
  for (;;) {
    const int next = CurrentAWIndex() + 1;
    if (next >= static_cast<int>(AWSize()) ||
        AWAuthor(static_cast<std::uint16_t>(next)) != *o.author) {
      return 0;
    }
    if (OpenNextWork() == 1) return 1;
  }
}

// The walk's first match. F2's works: as the next-match command does on a
// chosen work never opened, its first match or the first of the following
// works that holds one. All Matches in All Text: where the Find menu's
// item 2 stops, or, for an author asked for, that author chosen in its
// list of every work and the first match from there.
std::uint16_t FirstMatch(const Options& o) {
  if (o.all_text) {
    if (!o.author) {
      FindAllMatchesInText();
      return work_is_open != 0 ? 1 : 0;
    }
    if (SelectAllText() == 0 || !ChooseStart(o, *o.author)) return 0;
  } else {
    FindWorksWithPattern();
    if (word_is_set == 0 || AWSize() == 0) return 0;
    if (!ChooseStart(o, o.author.value_or(AWAuthor(0)))) return 0;
  }
  return OpenCurrentWork() == 1 ? 1 : NextWorkWithMatch(o);
}

// The rows of the walk: each match as the next-match command reaches it.
int Matches(const Options& o, Output& out) {
  EntrySetValue(word_entry, Capitals(o.args[0]).c_str());
  out.BeginList();
  std::uint16_t found = FirstMatch(o);
  int rows = 0;
  while (found == 1) {
    const int a = AWAuthor(static_cast<std::uint16_t>(CurrentAWIndex()));
    const int w = AWWork(static_cast<std::uint16_t>(CurrentAWIndex()));
    out.Add({Number("author", a),
             Number("work", w),
             {"citation", CitEntryText()},
             {"full_citation", FullCitation()},
             {"text", Greek(o, CurrentLineText())}});
    ++rows;
    found = o.author ? (NextMatch() != 0 ? 1 : NextWorkWithMatch(o)) : GoToNextMatchCitation();
  }
  out.EndList();
  // The word counts say how many matches the works in question hold; a walk
  // that reached fewer passed over some of them (a damaged table or text),
  // and that is no success.
  long counted = 0;
  for (std::uint16_t i = 0; i < AWSize(); ++i) {
    if ((o.author && AWAuthor(i) != *o.author) || (o.work && AWWork(i) != *o.work)) continue;
    counted += AWCount(i);
  }
  if (rows < counted) {
    std::fprintf(Err(),
                 "pelmar-query: the walk reached %d of the %ld matches the word counts give\n",
                 rows, counted);
    return kWalkFellShort;
  }
  return rows > 0 ? kFound : kNothingFound;
}

int Goto(const Options& o, Output& out) {
  const int author = *ReadNumber(o.args[0], 1, 9999);
  const int work = *ReadNumber(o.args[1], 1, 999);
  if (!ChooseAuthorAlone(author)) return NotFound("no author " + o.args[0] + " in the corpus");
  const int k = FilteredWork(work);
  if (k < 0) return NotFound("no work " + o.args[1] + " of author " + o.args[0]);
  SetWork(static_cast<std::int16_t>(k), filter_wlist[static_cast<std::size_t>(k)]);
  text_search = 0;
  if (OpenCurrentWork() == 0)
    return NotFound("work " + o.args[1] + " of author " + o.args[0] + " has no text");
  EntrySetValue(cit_entry, o.args[2].c_str());
  if (WorkGotoCit(o.args[2].c_str()) == 0) {
    return NotFound("citation " + o.args[2] + " not found");
  }
  out.Single({{"citation", CitEntryText()}, {"text", Greek(o, CurrentLineText())}});
  return kFound;
}

int Canon(const Options& o, Output& out) {
  const int author = *ReadNumber(o.args[0], 1, 9999);
  const int work = *ReadNumber(o.args[1], 0, 999);
  // Only works of the corpus are looked up: the canon is fatal about
  // records it does not hold.
  if (!ChooseAuthorAlone(author)) {
    out.Strings({});
    return NotFound("no author " + o.args[0] + " in the corpus");
  }
  if (work != 0 && FilteredWork(work) < 0) {
    out.Strings({});
    return NotFound("no work " + o.args[1] + " of author " + o.args[0]);
  }
  CanBibInit();
  char** lines = CanBibGetBiblio(author, work);
  std::vector<std::string> text;
  for (int i = 0; lines != nullptr && i < kCanBibLines && lines[i] != nullptr; ++i) {
    text.emplace_back(lines[i]);
  }
  CanBibFree();
  out.Strings(text);
  return text.empty() ? kNothingFound : kFound;
}

}  // namespace

int QueryMain(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  const Parsed parsed = ParseArguments(args);
  if (!parsed.error.empty()) return UsageError(parsed.error);
  const Options& o = parsed.options;
  if (o.command == Command::Help) {
    std::fputs(UsageText(), Out());
    return kFound;
  }
  StartEngine(o);
  Output out(Out(), o.format);
  switch (o.command) {
    case Command::Words:
      return Words(o, out);
    case Command::Works:
      return Works(o, out);
    case Command::Authors:
      return Authors(o, out);
    case Command::Titles:
      return Titles(o, out);
    case Command::Matches:
      return Matches(o, out);
    case Command::Goto:
      return Goto(o, out);
    case Command::Canon:
      return Canon(o, out);
    case Command::Help:
      break;
  }
  return kFound;
}

}  // namespace query
