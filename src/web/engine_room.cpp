// The engine's side of pelmar-web.
#include "web/engine_room.h"

#include <vector>

#include "query/engine.h"
#include "unicode/unicode.h"
#include "base/exithook.h"

namespace web {
namespace {

// Thrown by the exit hook in place of ending the process.
struct CorpusFault {
  int code;
  std::string line;
};

[[noreturn]] void ThrowFault(int code, const std::string& line) { throw CorpusFault{code, line}; }

// The notices of the question being answered, each one line.
std::vector<std::string> notices;

void KeepNotice(const std::string& line) { notices.push_back(line); }

// The corpus file start-up cannot open, when it cannot: the fatal line
// that follows names neither the file nor the directory.
std::string missing_file;

void KeepMissingFile(const std::string& line) { missing_file = line; }

// Every key the engine waits for is given by the notices; any other read
// would wait for ever, so the question is given up as a fault.
int UnexpectedKeyRead() {
  ThrowFault(70, "the engine waited for a key that the server cannot give");
}

nlohmann::json Notices() { return notices; }

// The line's text cut at the byte offsets, the offsets moved forward to the
// start of a character.
std::size_t CharacterStart(const std::string& text, std::size_t at) {
  while (at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) ++at;
  return std::min(at, text.size());
}

// The line as runs of text, the matches marked: [{"text", "beta", "mark"}].
// Each run's Unicode is the piece of the whole line's conversion, so that a
// sigma or a mark at a run's edge reads as it does in the line.
nlohmann::json MarkedRuns(const std::string& beta, const std::vector<query::Span>& spans) {
  const std::string greek = BetaToUnicode(beta);
  auto unicode_at = [&](std::size_t beta_offset) {
    return CharacterStart(greek, BetaToUnicode(beta.substr(0, beta_offset)).size());
  };
  nlohmann::json runs = nlohmann::json::array();
  std::size_t at = 0;
  auto add = [&](std::size_t to, bool mark) {
    if (to <= at) return;
    const std::size_t u0 = unicode_at(at);
    const std::size_t u1 = to >= beta.size() ? greek.size() : unicode_at(to);
    runs.push_back({{"text", greek.substr(u0, u1 > u0 ? u1 - u0 : 0)},
                    {"beta", beta.substr(at, to - at)},
                    {"mark", mark}});
    at = to;
  };
  for (const query::Span& s : spans) {
    if (s.first < at || s.last > beta.size()) continue;
    add(s.first, false);
    add(s.last, true);
  }
  add(beta.size(), false);
  return runs;
}

nlohmann::json Line(const query::LineRow& l) {
  return {{"citation", l.citation},
          {"full_citation", l.full_citation},
          {"text", BetaToUnicode(l.text)},
          {"text_beta", l.text}};
}

Answer NotFound(const std::string& message) {
  Answer a = Error(404, message);
  a.body["notices"] = Notices();
  return a;
}

std::string Number(std::optional<int> n) { return std::to_string(n.value_or(0)); }

}  // namespace

Answer Error(int status, const std::string& message) {
  return {status, {{"message", message}, {"status", status}}};
}

nlohmann::json EngineRoom::Greek(const std::string& beta) {
  return {{"unicode", BetaToUnicode(beta)}, {"beta", beta}};
}

std::optional<std::string> EngineRoom::Start() {
  exithook::SetHook(ThrowFault);
  notices.clear();
  missing_file.clear();
  try {
    query::StartEngine({corpus_, std::nullopt, false, KeepMissingFile}, KeepNotice,
                       UnexpectedKeyRead);
    started_ = true;
    return std::nullopt;
  } catch (const CorpusFault& f) {
    started_ = false;
    // The file's line first, as the query tool writes it.
    return missing_file.empty() ? f.line : missing_file + "\n" + f.line;
  }
}

Answer EngineRoom::Guarded(const std::function<Answer()>& ask) {
  notices.clear();
  if (!started_) {
    if (auto fault = Start()) return Error(500, *fault);
  }
  try {
    return ask();
  } catch (const CorpusFault& f) {
    // The operation was cut short: the engine is brought up anew, and the
    // answer says what went wrong.
    Answer a = Error(500, f.line);
    a.body["notices"] = Notices();
    Start();
    return a;
  }
}

Answer EngineRoom::Ask(const Question& q) {
  return Guarded([&] { return AskEngine(q); });
}

Answer EngineRoom::AskEngine(const Question& q) {
  query::SetWholeListAnswer(q.whole_list);
  query::SetIncludeDiacritics(q.include_diacritics);
  Answer a;
  switch (q.ask) {
    case Ask::Words: {
      nlohmann::json words = nlohmann::json::array();
      for (const auto& w : query::FindWords(q.pattern)) {
        words.push_back(
            {{"word", BetaToUnicode(w.word)}, {"word_beta", w.word}, {"frequency", w.frequency}});
      }
      a.body = {{"words", words}};
      break;
    }
    case Ask::Works: {
      query::SetContext(q.context);
      const query::WorksFound found = query::FindWorks(q.pattern);
      nlohmann::json works = nlohmann::json::array();
      for (const auto& w : found.works) {
        works.push_back({{"author", w.author},
                         {"work", w.work},
                         {"count", w.count},
                         {"author_name", w.author_name},
                         {"title", w.title}});
      }
      a.body = {{"works", works}, {"total", found.total}};
      break;
    }
    case Ask::Authors: {
      nlohmann::json authors = nlohmann::json::array();
      // Without a prefix: every author of the author table.
      for (const auto& r : q.prefix.empty() ? query::AllAuthors() : query::FindAuthors(q.prefix)) {
        authors.push_back({{"author", r.author}, {"name", r.name}});
      }
      a.body = {{"authors", authors}};
      break;
    }
    case Ask::Titles: {
      const auto titles = query::AuthorTitles(*q.author);
      if (!titles) return NotFound("no author " + Number(q.author) + " in the corpus");
      if (titles->empty()) {
        return NotFound("author " + Number(q.author) + " has no works in the corpus");
      }
      nlohmann::json rows = nlohmann::json::array();
      for (const auto& t : *titles)
        rows.push_back({{"work", t.work}, {"block", t.block}, {"title", t.title}});
      a.body = {{"author", *q.author}, {"name", query::AuthorName(*q.author)}, {"titles", rows}};
      break;
    }
    case Ask::Goto:
    case Ask::Text: {
      query::TextWindow window;
      const int offset = q.ask == Ask::Goto ? 0 : q.offset;
      const int lines = q.ask == Ask::Goto ? 1 : q.lines;
      switch (query::ReadText(*q.author, *q.work, q.citation, offset, lines, &window)) {
        case query::GotoEnd::Found:
          break;
        case query::GotoEnd::NoAuthor:
          return NotFound("no author " + Number(q.author) + " in the corpus");
        case query::GotoEnd::NoWork:
          return NotFound("no work " + Number(q.work) + " of author " + Number(q.author));
        case query::GotoEnd::NoText:
          return NotFound("work " + Number(q.work) + " of author " + Number(q.author) +
                          " has no text");
        case query::GotoEnd::NoCitation:
          return NotFound("citation " + q.citation + " not found");
      }
      if (q.ask == Ask::Goto) {
        a.body = Line(window.lines.at(0));
        a.body.erase("full_citation");
      } else {
        nlohmann::json rows = nlohmann::json::array();
        for (const auto& l : window.lines) rows.push_back(Line(l));
        a.body = {{"author", *q.author},
                  {"work", *q.work},
                  {"author_name", query::AuthorName(*q.author)},
                  {"lines", rows},
                  {"at_start", window.at_start},
                  {"at_end", window.at_end}};
      }
      break;
    }
    case Ask::Canon: {
      std::vector<std::string> lines;
      switch (query::CanonEntry(*q.author, q.work.value_or(0), &lines)) {
        case query::CanonEnd::Found:
          break;
        case query::CanonEnd::NoAuthor:
          return NotFound("no author " + Number(q.author) + " in the corpus");
        case query::CanonEnd::NoWork:
          return NotFound("no work " + Number(q.work) + " of author " + Number(q.author));
      }
      a.body = {{"lines", lines}};
      break;
    }
    case Ask::Matches:
      return Error(500, "matches are walked, not asked");
  }
  a.body["notices"] = Notices();
  return a;
}

Answer EngineRoom::Walk(const Question& q, const std::function<bool(nlohmann::json)>& row) {
  return Guarded([&]() -> Answer {
    query::SetWholeListAnswer(q.whole_list);
    query::SetIncludeDiacritics(q.include_diacritics);
    query::SetContext(q.context);
    const query::WalkSummary walk = query::WalkMatches(
        q.pattern, {q.author, q.work, q.all_text}, [&](const query::MatchRow& m) {
          const query::AroundLines around = query::LinesAround(q.context, q.context);
          nlohmann::json before = nlohmann::json::array();
          nlohmann::json after = nlohmann::json::array();
          for (const auto& l : around.before) before.push_back(Greek(l));
          for (const auto& l : around.after) after.push_back(Greek(l));
          return row({{"author", m.author},
                      {"author_name", query::AuthorName(m.author)},
                      {"work", m.work},
                      {"citation", m.citation},
                      {"full_citation", m.full_citation},
                      {"text", BetaToUnicode(m.text)},
                      {"text_beta", m.text},
                      {"runs", MarkedRuns(m.text, query::MatchesOnCurrentLine())},
                      {"before", before},
                      {"after", after}});
        });
    Answer closing{200, {{"notices", Notices()}}};
    switch (walk.end) {
      case query::WalkEnd::Found:
      case query::WalkEnd::NothingFound:
        break;
      case query::WalkEnd::NoAuthorMatch:
        return NotFound("no work of author " + Number(q.author) + " contains " + q.pattern);
      case query::WalkEnd::NoWorkMatch:
        return NotFound("work " + Number(q.work) + " of author " + Number(q.author) +
                        " does not contain " + q.pattern);
      case query::WalkEnd::NoAuthor:
        return NotFound("no author " + Number(q.author) + " in the corpus");
      case query::WalkEnd::NoWork:
        return NotFound("no work " + Number(q.work) + " of author " + Number(q.author));
      case query::WalkEnd::FellShort:
        // The rows found stand, but the walk passed over matches the word
        // counts give: the page is told so, not left to take it as whole.
        closing.body["fell_short"] = {
            {"reached", walk.reached},
            {"counted", walk.counted},
            {"message", "the walk reached " + std::to_string(walk.reached) + " of the " +
                            std::to_string(walk.counted) + " matches the word counts give"}};
        break;
    }
    return closing;
  });
}

}  // namespace web
