// pelmar-query: the commands over the workstation's own operations.
#include "query/query.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/host.h"
#include "query/args.h"
#include "query/engine.h"
#include "query/output.h"
#include "search/ahead.h"
#include "unicode/unicode.h"

namespace query {
namespace {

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

// A notice that waits is a message to the user, one line on standard error.
void ReportNotice(const std::string& line) { std::fprintf(Err(), "%s\n", line.c_str()); }

// The corpus file start-up will stop at, said before its fatal line.
void ReportMissingFile(const std::string& line) {
  std::fprintf(Err(), "pelmar-query: %s\n", line.c_str());
  std::fflush(Err());
}

// Every key the engine reads is given by the notices; any other read is a
// question the tool does not know.
int UnexpectedKeyRead() {
  std::fflush(Out());
  std::fputs("pelmar-query: the engine waited for a key that the tool cannot give\n", Err());
  std::fflush(Err());
  std::_Exit(kUnexpectedKeyRead);
  return 0;
}

void Start(const Options& o) {
  SetWholeListAnswer(o.whole_list);
  SetWalkThreads(o.threads.value_or(0));
  StartEngine({o.corpus, o.context, o.include_diacritics, ReportMissingFile}, ReportNotice,
              UnexpectedKeyRead);
}

std::string Greek(const Options& o, const std::string& beta) {
  return o.letters == Letters::Unicode ? BetaToUnicode(beta) : beta;
}

Field Number(const char* name, long value) { return {name, std::to_string(value), true}; }

int Words(const Options& o, Output& out) {
  const std::vector<WordRow> words = FindWords(o.args[0]);
  out.BeginList();
  for (const WordRow& w : words)
    out.Add({{"word", Greek(o, w.word)}, Number("frequency", w.frequency)});
  out.EndList();
  return words.empty() ? kNothingFound : kFound;
}

int Works(const Options& o, Output& out) {
  const WorksFound found = FindWorks(o.args[0]);
  out.BeginList("works");
  for (const WorkRow& r : found.works) {
    out.Add({Number("author", r.author),
             Number("work", r.work),
             Number("count", r.count),
             {"author_name", r.author_name},
             {"title", r.title}});
  }
  out.EndList({Number("total", static_cast<long>(found.total))});
  return found.found ? kFound : kNothingFound;
}

int Authors(const Options& o, Output& out) {
  // Without a prefix: every author of the author table.
  const std::vector<AuthorRow> authors = o.args.empty() ? AllAuthors() : FindAuthors(o.args[0]);
  out.BeginList();
  for (const AuthorRow& a : authors) out.Add({Number("author", a.author), {"name", a.name}});
  out.EndList();
  return authors.empty() ? kNothingFound : kFound;
}

int Titles(const Options& o, Output& out) {
  const auto titles = AuthorTitles(*ReadNumber(o.args[0], 1, 9999));
  out.BeginList();
  for (const TitleRow& t : titles.value_or(std::vector<TitleRow>{})) {
    out.Add({Number("work", t.work), Number("block", t.block), {"title", t.title}});
  }
  out.EndList();
  if (!titles) return NotFound("no author " + o.args[0] + " in the corpus");
  // An author of the list whose ID table holds no work has nothing to show.
  if (titles->empty()) return NotFound("author " + o.args[0] + " has no works in the corpus");
  return kFound;
}

// The rows of the walk: each match as the next-match command reaches it.
int Matches(const Options& o, Output& out) {
  out.BeginList();
  const WalkSummary walk =
      WalkMatches(o.args[0], {o.author, o.work, o.all_text, true}, [&](const MatchRow& m) {
        out.Add({Number("author", m.author),
                 Number("work", m.work),
                 {"citation", m.citation},
                 {"full_citation", m.full_citation},
                 {"text", Greek(o, m.text)}});
        return true;
      });
  out.EndList();
  const std::string author = std::to_string(o.author.value_or(0));
  const std::string work = std::to_string(o.work.value_or(0));
  switch (walk.end) {
    case WalkEnd::Found:
      return kFound;
    case WalkEnd::NothingFound:
      return kNothingFound;
    case WalkEnd::NoAuthorMatch:
      return NotFound("no work of author " + author + " contains " + o.args[0]);
    case WalkEnd::NoWorkMatch:
      return NotFound("work " + work + " of author " + author + " does not contain " + o.args[0]);
    case WalkEnd::NoAuthor:
      return NotFound("no author " + author + " in the corpus");
    case WalkEnd::NoWork:
      return NotFound("no work " + work + " of author " + author);
    case WalkEnd::FellShort:
      std::fprintf(Err(),
                   "pelmar-query: the walk reached %d of the %ld matches the word counts give\n",
                   walk.reached, walk.counted);
      return kWalkFellShort;
  }
  return kNothingFound;
}

int Goto(const Options& o, Output& out) {
  LineRow line;
  switch (GotoCitation(*ReadNumber(o.args[0], 1, 9999), *ReadNumber(o.args[1], 1, 999), o.args[2],
                       &line)) {
    case GotoEnd::Found:
      out.Single({{"citation", line.citation}, {"text", Greek(o, line.text)}});
      return kFound;
    case GotoEnd::NoAuthor:
      return NotFound("no author " + o.args[0] + " in the corpus");
    case GotoEnd::NoWork:
      return NotFound("no work " + o.args[1] + " of author " + o.args[0]);
    case GotoEnd::NoText:
      return NotFound("work " + o.args[1] + " of author " + o.args[0] + " has no text");
    case GotoEnd::NoCitation:
      return NotFound("citation " + o.args[2] + " not found");
  }
  return kNothingFound;
}

int Canon(const Options& o, Output& out) {
  std::vector<std::string> text;
  const CanonEnd end =
      CanonEntry(*ReadNumber(o.args[0], 1, 9999), *ReadNumber(o.args[1], 0, 999), &text);
  out.Strings(text);
  if (end == CanonEnd::NoAuthor) return NotFound("no author " + o.args[0] + " in the corpus");
  if (end == CanonEnd::NoWork) return NotFound("no work " + o.args[1] + " of author " + o.args[0]);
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
  Start(o);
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
