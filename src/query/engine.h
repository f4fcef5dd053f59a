// The workstation's questions over its own operations, answered as data.
//
// Both pelmar-query and pelmar-web bring the engine up and ask it through
// these functions: the main screen unseen on the headless backend, the
// corpus directory mapped as the CD-ROM drive and the corpus index loaded as
// start-up does (without a configuration file), then the word-list search
// of F1, the works of F2, the authors of F3, the work lists of a chosen
// author, the walk of the next-match command from work to work, go-to
// citation and the canon lookup. Patterns are Beta Code as typed (either
// case); the Greek that comes back is the corpus's Beta Code.
//
// The engine is one: every function here must be called from one thread
// at a time, after StartEngine.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace query {

// A notice that waits for a key, as one trimmed line.
using NoticeSink = void (*)(const std::string& line);

struct EngineSetup {
  std::optional<std::string> corpus;  // the corpus directory; the build's sample corpus without
  std::optional<int> context;         // the Context entry's value, when given
  bool include_diacritics = false;    // Include Diacriticals instead of Ignore
  // Told, before start-up's fatal line (which names neither), the corpus
  // directory and the file in it that start-up cannot open; may be null.
  NoticeSink missing_file = nullptr;
};

// Start-up as the workstation's, on the headless screen: the corpus on
// drive D:, no printer. Notices that wait go to `notices` and are answered
// at once (a yes-or-no question by the whole-list answer, kept from before);
// any other key the
// engine reads goes to `unexpected_key`, the break handler. Fatal corpus
// faults go the engine's way (FatalError) from here as from every call below.
void StartEngine(const EngineSetup& setup, NoticeSink notices, plat::BreakHandler unexpected_key);

// The answer to the question "Do you REALLY want to search the whole list".
void SetWholeListAnswer(bool yes);
// The Context entry's value, as typed there and set (1 at start): how near
// the patterns of & must stand, and the lines around a line.
void SetContext(int lines);
// Switches the Find menu's diacriticals mode to the one asked for.
void SetIncludeDiacritics(bool include);
bool IncludeDiacritics();

struct WordRow {
  std::string word;  // Beta Code
  long frequency;
};
// The word list's words that match the pattern (F1).
std::vector<WordRow> FindWords(const std::string& pattern);

struct WorkRow {
  int author;
  int work;
  int count;
  std::string author_name;
  std::string title;
};
struct WorksFound {
  bool found = false;
  std::uint32_t total = 0;  // the matches in every work
  std::vector<WorkRow> works;
};
// The works that contain the expression (F2), in the author/work list's order.
WorksFound FindWorks(const std::string& pattern);

struct AuthorRow {
  int author;
  std::string name;
};
// The authors whose names start as the prefix does (F3).
std::vector<AuthorRow> FindAuthors(const std::string& prefix);
// Every entry of the author table that names an author's files, in table
// order.
std::vector<AuthorRow> AllAuthors();

struct TitleRow {
  int work;
  int block;
  std::string title;
};
// The works of an author; nothing when the author/work list has no entry
// of it, and no rows for an author of the list whose ID table holds no
// work.
std::optional<std::vector<TitleRow>> AuthorTitles(int author);

struct MatchRow {
  int author;
  int work;
  std::string citation;       // the Citation entry's text
  std::string full_citation;  // every level of the citation
  std::string text;           // Beta Code
};
// What the walk goes over.
struct WalkAsked {
  std::optional<int> author;  // only this author's works
  std::optional<int> work;    // only this work of the author
  // All Matches in All Text (the Find menu's item 2): every work searched
  // in its text, instead of the works F2 lists.
  bool all_text = false;
  // The row's fields are all that `row` reads (it asks nothing of the open
  // work, such as LinesAround): without an author asked for, the works
  // after the current author's may then be searched ahead on threads.
  bool rows_alone = false;
};
enum class WalkEnd {
  Found,          // one row or more
  NothingFound,   // no work holds the expression
  NoAuthorMatch,  // no work of the author asked for holds it
  NoWorkMatch,    // the work asked for does not hold it
  NoAuthor,       // all text: the corpus has no author asked for
  NoWork,         // all text: the author has no work asked for
  // The walk ran to its end and reached fewer matches than the word counts
  // give for the works it went through: some were passed over (a damaged
  // table or text), and that is no success.
  FellShort,
};
struct WalkSummary {
  WalkEnd end = WalkEnd::NothingFound;
  int reached = 0;   // the rows given
  long counted = 0;  // the matches the word counts give (0 for all text and
                     // for an expression with &, whose counts are its words')
};
// Walks the matches as the next-match command does, from the first author
// or from the author and work asked for, staying within them when asked.
// `row` gets each match while the open work stands on it (LinesAround may
// be asked then) and answers false to stop the walk; a walk stopped so is
// not held against the word counts.
WalkSummary WalkMatches(const std::string& pattern, const WalkAsked& asked,
                        const std::function<bool(const MatchRow&)>& row);
// The lines of the open work's window around its current line, without
// moving it: `before` lines before and `after` after, as far as the window
// holds lines of the work (Beta Code); never a line of the works that share
// its first or last block.
struct AroundLines {
  std::vector<std::string> before;
  std::vector<std::string> after;
};
AroundLines LinesAround(int before, int after);
// The matches of the expression on the open work's current line, as byte
// ranges [first, last) of its text, in order; for a row of the walk.
struct Span {
  std::size_t first;
  std::size_t last;
};
std::vector<Span> MatchesOnCurrentLine();

enum class GotoEnd { Found, NoAuthor, NoWork, NoText, NoCitation };
struct LineRow {
  std::string citation;
  std::string full_citation;
  std::string text;  // Beta Code
};
// Opens the author's work at the first line at or after the citation.
GotoEnd GotoCitation(int author, int work, const std::string& citation, LineRow* line);

// The lines of a work from the citation (an empty one: the work's first
// line) moved by `offset` lines (as far as the work goes), at most `count`
// of them. `at_start` tells whether the first line is the work's first,
// `at_end` whether the work ends with the last.
struct TextWindow {
  std::vector<LineRow> lines;
  bool at_start = false;
  bool at_end = false;
};
GotoEnd ReadText(int author, int work, const std::string& citation, int offset, int count,
                 TextWindow* window);

enum class CanonEnd { Found, NoAuthor, NoWork };
// The canon entry of a work of the corpus (work 0: the author's record).
CanonEnd CanonEntry(int author, int work, std::vector<std::string>* lines);

// The author table's name of the author.
std::string AuthorName(int author);

}  // namespace query
