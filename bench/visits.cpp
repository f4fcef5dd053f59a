// visits: for every word of a corpus's word list, the matches the walk
// visits against the count F2 gives for it. A measuring tool, not a test.
//
//   visits CORPUS_DIR [--type 0|1] [--shard K/N] [--sample N --seed S]
//
//   --type 0|1     the search type: 0 Ignore Diacriticals (the default),
//                  1 Include Diacriticals
//   --shard K/N    only the K-th of every N words (1 <= K <= N), so that N
//                  processes share the list
//   --sample N     N words drawn at random (a fixed draw for a seed), in
//                  list order; the shards then split the sample
//   --seed S       the draw's seed (default 1)
//
// A "word" is a pattern as the search sees it under the type: the word's
// normal form (MassageWord) without the characters of the type's ignore
// set. Word-list forms that differ only in ignored marks are one word (under
// type 0 every accent and breathing variant of a spelling), typed as its
// first form in the list. For each word:
//
//   F2      the word typed as a pattern: the word list searched and the
//           counts of the forms it finds added up (SNListFromPTree), made
//           into the author/work list (CreateAWList); MatchTotal
//   visits  the walk over that list as the next-match command takes it
//           (corpus_bench's walk-listed): each listed work opened in search
//           mode (NewWork) and NextMatch until it has no more
//
// Prints every word whose two numbers differ, in the whole or in one work:
//   WORD <tab> f2=N <tab> visits=N <tab> forms=N <tab> first AUTHOR.WORK f2=N visits=N
// (the first work of the list whose numbers differ); a word whose walk
// ended the engine (a fatal error) in a work gets <tab> left out AUTHOR.WORK
// (exit N) after it, and is printed with "alike" when the rest agrees. Then
// the summary
//   words N, differing D, ended the engine E, over M forms; f2 F, visits V; S s
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "citation/citation.h"
#include "citation/citlow.h"
#include "corpus/author.h"
#include "corpus/awlst.h"
#include "corpus/bit.h"
#include "corpus/file.h"
#include "corpus/init.h"
#include "corpus/inxfile.h"
#include "corpus/snlist.h"
#include "corpus/wlist.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "pattern/letters.h"
#include "pattern/ptree.h"
#include "pattern/strsrch.h"
#include "search/work.h"
#include "base/config.h"
#include "bench_machine.h"
#include "base/tlgmem.h"

namespace {

namespace fs = std::filesystem;

// The program directory with its configuration as drive C, the corpus as
// drive D (as corpus_bench sets it up).
fs::path SetUpMachine(const fs::path& corpus) {
  const fs::path prog = fs::temp_directory_path() / ("visits_" + std::to_string(getpid()));
  bench::SetUpMachine(prog, corpus);
  return prog;
}

// A notice that waits for a key has nobody to answer it: say so and stop,
// rather than let the measurement go on with a question unanswered.
int KeyWanted() {
  std::fputs("visits: the engine waited for a key (a notice of the word-list search?)\n", stderr);
  std::fflush(stdout);
  std::_Exit(3);
  return 0;
}

// Every form of the word list, block after block: a record is the
// frequency (bytes with bit 7 set) and the text (bytes without); the block's
// records end at a byte with bit 7 set followed by a NUL.
std::vector<std::string> WordListForms() {
  std::vector<std::string> forms;
  const long blocks = TLGwlist->size() / static_cast<long>(kBlockSize);
  std::array<std::uint8_t, kBlockSize> buf{};
  for (long b = 0; b < blocks; ++b) {
    MoveToBlock(TLGwlist.get(), static_cast<std::uint32_t>(b));
    if (TLGwlist->read(buf.data(), kBlockSize) != kBlockSize) break;
    std::size_t pos = 0;
    for (;;) {
      while (pos < buf.size() && (buf[pos] & 0x80) != 0) ++pos;
      if (pos == buf.size() || buf[pos] == 0) break;
      const std::size_t start = pos;
      while (pos < buf.size() && buf[pos] != 0 && (buf[pos] & 0x80) == 0) ++pos;
      forms.emplace_back(reinterpret_cast<const char*>(buf.data() + start), pos - start);
    }
  }
  return forms;
}

// The pattern the search sees: the normal form without ignored marks.
std::string SearchKey(const std::string& form) {
  std::array<char, 2 * kWordTextSize> massaged{};
  std::string text = form.substr(0, kWordTextSize - 1);
  MassageWord(text.c_str(), massaged.data());
  std::string key;
  const char* ignore = CurrentIgnoreSet();
  for (const char* p = massaged.data(); *p != '\0'; ++p) {
    if (std::strchr(ignore, *p) == nullptr) key += *p;
  }
  return key;
}

struct Word {
  std::string pattern;  // its first form in the list
  int forms = 0;
};

// The works of an author's ID table: number, start block and end block
// (the next work's start, -1 for the last), read once per author.
struct WorkRange {
  int start;
  int end;
};

const std::map<int, WorkRange>& AuthorWorks(int author) {
  static std::unordered_map<int, std::map<int, WorkRange>> cache;
  auto [it, fresh] = cache.try_emplace(author);
  if (!fresh) return it->second;
  const std::vector<std::pair<int, int>> order = bench::TableWorks();
  for (std::size_t i = 0; i < order.size(); ++i) {
    it->second[order[i].first] = {order[i].second, i + 1 < order.size() ? order[i + 1].second : -1};
  }
  return it->second;
}

struct Result {
  long f2 = 0;
  long visits = 0;
  std::string first_difference;  // "AUTHOR.WORK f2=N visits=N", or empty
};

// A work as "AUTHOR.WORK".
std::string WorkName(int author, int work) {
  return std::to_string(author) + "." + std::to_string(work);
}

// F2's count and the walk's visits for one pattern. Before it opens a work
// it names it on `progress`; the works of `left_out` are not walked, and
// their counts are not added.
Result Measure(const std::string& pattern, const std::vector<std::string>& left_out,
               std::FILE* progress) {
  Result r;
  if (Parse(pattern.c_str()) == 0) {
    r.first_difference = "not a pattern";
    return r;
  }
  std::uint16_t* list = SNListFromPTree(ParseTree());
  if (list == nullptr || CreateAWList(list) == 0) return r;
  int author = -1;
  for (std::uint16_t i = 0; i < AWSize(); ++i) {
    const int a = AWAuthor(i);
    const int w = AWWork(i);
    const std::string name = WorkName(a, w);
    if (std::find(left_out.begin(), left_out.end(), name) != left_out.end()) continue;
    if (a != author) {
      author = a;
      NewAuthor(a);
    }
    std::fprintf(progress, "@\t%s\n", name.c_str());
    std::fflush(progress);
    long visits = 0;
    const auto& works = AuthorWorks(a);
    const auto it = works.find(w);
    if (it != works.end() &&
        NewWork(TextFile(), "work", a, w, it->second.start, it->second.end, 1) != 0) {
      do {
        ++visits;
      } while (NextMatch() != 0);
    }
    r.f2 += AWCount(i);
    r.visits += visits;
    if (visits != AWCount(i) && r.first_difference.empty()) {
      r.first_difference =
          name + " f2=" + std::to_string(AWCount(i)) + " visits=" + std::to_string(visits);
    }
  }
  FreeAWList();
  return r;
}

int Usage() {
  std::fputs("usage: visits CORPUS_DIR [--type 0|1] [--shard K/N] [--sample N --seed S]\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const fs::path corpus = argv[1];
  int type = 0;
  int shard = 1;
  int shards = 1;
  long sample = 0;
  unsigned seed = 1;
  for (int i = 2; i < argc; ++i) {
    const std::string opt = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* value = argv[++i];
    if (opt == "--type") {
      type = std::atoi(value);
    } else if (opt == "--shard") {
      if (std::sscanf(value, "%d/%d", &shard, &shards) != 2) return Usage();
    } else if (opt == "--sample") {
      sample = std::atol(value);
    } else if (opt == "--seed") {
      seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
    } else {
      return Usage();
    }
  }
  if ((type != 0 && type != 1) || shards < 1 || shard < 1 || shard > shards || sample < 0) {
    return Usage();
  }

  const auto started = std::chrono::steady_clock::now();
  const fs::path prog = SetUpMachine(corpus);
  plat::setBreakHandler(KeyWanted);
  Initialize();
  searchtype = type;

  // The words in list order, each with the number of its forms.
  std::vector<Word> words;
  std::unordered_map<std::string, std::size_t> index;
  const std::vector<std::string> forms = WordListForms();
  for (const std::string& form : forms) {
    const auto [it, fresh] = index.try_emplace(SearchKey(form), words.size());
    if (fresh) words.push_back({form, 0});
    ++words[it->second].forms;
  }

  std::vector<std::size_t> chosen(words.size());
  std::iota(chosen.begin(), chosen.end(), std::size_t{0});
  if (sample > 0 && static_cast<std::size_t>(sample) < chosen.size()) {
    std::mt19937 draw(seed);
    std::shuffle(chosen.begin(), chosen.end(), draw);
    chosen.resize(static_cast<std::size_t>(sample));
    std::sort(chosen.begin(), chosen.end());
  }

  // The words this process measures; a word with as many forms as the
  // search finds at most would ask for a key (the search's notice), so it
  // is named and left out.
  std::vector<std::size_t> mine;
  for (std::size_t k = static_cast<std::size_t>(shard - 1); k < chosen.size();
       k += static_cast<std::size_t>(shards)) {
    const Word& word = words[chosen[k]];
    if (word.forms >= static_cast<int>(kMaxMatchWords)) {
      std::printf("%s\tleft out: %d forms\n", word.pattern.c_str(), word.forms);
    } else {
      mine.push_back(chosen[k]);
    }
  }

  long measured = 0;
  long differing = 0;
  long ended = 0;
  long form_count = 0;
  long f2_total = 0;
  long visits_total = 0;
  // A fatal error of the engine ends its process. The words are measured
  // in a child process that names each work before it walks it and sends a
  // line per word; when the child dies in a work, that work is left out of
  // the word's walk and of its count, and a new child measures the word
  // again and goes on.
  std::size_t next = 0;
  std::vector<std::string> left_out;  // the works the word `next` ended the engine in
  std::string left_out_why;
  while (next < mine.size()) {
    std::fflush(stdout);
    std::array<int, 2> pipe_fds{};
    if (pipe(pipe_fds.data()) != 0) return 1;
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
      close(pipe_fds[0]);
      std::FILE* out = fdopen(pipe_fds[1], "w");
      for (std::size_t k = next; k < mine.size(); ++k) {
        const Result r = Measure(words[mine[k]].pattern,
                                 k == next ? left_out : std::vector<std::string>{}, out);
        std::fprintf(out, "%zu\t%ld\t%ld\t%s\n", k, r.f2, r.visits, r.first_difference.c_str());
        std::fflush(out);
      }
      std::_Exit(0);
    }
    close(pipe_fds[1]);
    std::FILE* in = fdopen(pipe_fds[0], "r");
    std::array<char, 512> line{};
    std::string walking;  // the work the child named last
    while (std::fgets(line.data(), static_cast<int>(line.size()), in) != nullptr) {
      std::string text = line.data();
      if (!text.empty() && text.back() == '\n') text.pop_back();
      if (text.rfind("@\t", 0) == 0) {
        walking = text.substr(2);
        continue;
      }
      std::size_t k = 0;
      Result r;
      int used = 0;
      if (std::sscanf(text.c_str(), "%zu\t%ld\t%ld\t%n", &k, &r.f2, &r.visits, &used) < 3) break;
      r.first_difference = text.substr(static_cast<std::size_t>(used));
      const Word& word = words[mine[k]];
      ++measured;
      form_count += word.forms;
      f2_total += r.f2;
      visits_total += r.visits;
      if (!left_out.empty()) ++ended;
      if (r.f2 != r.visits || !r.first_difference.empty()) {
        ++differing;
        std::printf("%s\tf2=%ld\tvisits=%ld\tforms=%d\tfirst %s%s\n", word.pattern.c_str(),
                    r.f2, r.visits, word.forms, r.first_difference.c_str(), left_out_why.c_str());
      } else if (!left_out.empty()) {
        std::printf("%s\tf2=%ld\tvisits=%ld\tforms=%d\talike%s\n", word.pattern.c_str(), r.f2,
                    r.visits, word.forms, left_out_why.c_str());
      }
      next = k + 1;
      left_out.clear();
      left_out_why.clear();
      walking.clear();
    }
    std::fclose(in);
    int status = 0;
    waitpid(child, &status, 0);
    const bool died = !(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    if (died && next < mine.size()) {
      const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      if (walking.empty()) {
        // Not in a walk: the word list or the counts ended it.
        std::printf("%s\tended the engine before its walk: exit %d\n",
                    words[mine[next]].pattern.c_str(), code);
        ++ended;
        ++next;
      } else {
        left_out.push_back(walking);
        left_out_why += "\tleft out " + walking + " (exit " + std::to_string(code) + ")";
      }
    }
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "words %ld, differing %ld, ended the engine %ld, over %ld forms; f2 %ld, visits %ld; %.1f s\n",
      measured, differing, ended, form_count, f2_total, visits_total, seconds);
  std::fflush(stdout);
  fs::current_path(fs::temp_directory_path());
  fs::remove_all(prog);
  return 0;
}
