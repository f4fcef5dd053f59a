// web_bench: what pelmar-web adds to the engine's own time, on a corpus on
// disk.
//
//   web_bench PELMAR_WEB CORPUS_DIR RARE COMMON [--reps N]
//
// Each question is asked of the engine in this process (query/engine.h, as
// the server asks it) and of a pelmar-web started on the same corpus, over
// HTTP on the loopback address; the medians of both and their difference
// are printed, one tab-separated line a question: question, engine ms,
// server ms, difference ms. Then the server's peak resident set and the
// size of the page (every file the page loads).
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "query/engine.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MedianMs(int reps, const std::function<void()>& f) {
  f();  // warm-up
  std::vector<double> t;
  for (int i = 0; i < reps; ++i) {
    const auto t0 = Clock::now();
    f();
    t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

std::string Encode(const std::string& s) {
  std::string out;
  for (const unsigned char c : s) {
    if (std::isalnum(c)) {
      out += static_cast<char>(c);
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "%%%02X", c);
      out += hex;
    }
  }
  return out;
}

void Ignore(const std::string&) {}
int NoKey() { return 1; }

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: web_bench PELMAR_WEB CORPUS_DIR RARE COMMON [--reps N]\n");
    return 2;
  }
  const std::string server = argv[1], corpus = argv[2], rare = argv[3], common = argv[4];
  const int reps = argc >= 7 && std::string(argv[5]) == "--reps" ? std::atoi(argv[6]) : 11;

  // The server, on a free port.
  int fds[2];
  if (pipe(fds) != 0) return 1;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  std::vector<std::string> args = {server, "--port", "0", "--corpus", corpus};
  std::vector<char*> av;
  for (auto& a : args) av.push_back(a.data());
  av.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, server.c_str(), &actions, nullptr, av.data(), environ) != 0) return 1;
  close(fds[1]);
  std::string line;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') line += c;
  const int port = std::atoi(line.c_str() + line.rfind(':') + 1);
  httplib::Client http("127.0.0.1", port);
  auto get = [&](const std::string& path) {
    auto r = http.Get(path.c_str());
    if (!r || r->status != 200) std::fprintf(stderr, "web_bench: %s failed\n", path.c_str());
    return r ? r->body : std::string();
  };

  query::StartEngine({corpus, std::nullopt, false}, Ignore, NoKey);
  const query::WorksFound found = query::FindWorks(rare);
  if (found.works.empty()) {
    std::fprintf(stderr, "web_bench: %s is in no work\n", rare.c_str());
    return 1;
  }
  const int author = found.works[0].author, work = found.works[0].work;
  std::string cit;
  query::WalkMatches(rare, {author, work}, [&](const query::MatchRow& m) {
    cit = m.citation.substr(m.citation.find_first_not_of('.'));
    return false;
  });
  const std::string aw = "author=" + std::to_string(author) + "&work=" + std::to_string(work);

  struct Case {
    std::string name;
    std::function<void()> engine;
    std::string path;
  };
  const std::vector<Case> cases = {
      {"words " + rare, [&] { query::FindWords(rare); }, "/api/words?pattern=" + Encode(rare)},
      {"works " + rare, [&] { query::FindWorks(rare); }, "/api/works?pattern=" + Encode(rare)},
      {"authors A", [&] { query::FindAuthors("A"); }, "/api/authors?prefix=A"},
      {"goto " + cit, [&] { query::GotoCitation(author, work, cit, nullptr); },
       "/api/goto?" + aw + "&citation=" + Encode(cit)},
      {"text, 30 lines",
       [&] {
         query::TextWindow w;
         query::ReadText(author, work, cit, -5, 30, &w);
       },
       "/api/text?" + aw + "&citation=" + Encode(cit) + "&offset=-5&lines=30"},
      {"matches " + common + ", first page",
       [&] {
         int n = 0;
         query::WalkMatches(common, {}, [&](const query::MatchRow&) {
           query::LinesAround(1, 1);
           query::MatchesOnCurrentLine();
           return ++n < 100;
         });
       },
       "/api/matches?pattern=" + Encode(common) + "&context=1"},
  };
  for (const Case& k : cases) {
    const double e = MedianMs(reps, k.engine);
    const double s = MedianMs(reps, [&] {
      const std::string body = get(k.path);
      // A walk goes on after its first page: stopped, so that the next
      // question does not wait behind it.
      const auto j = nlohmann::json::parse(body, nullptr, false);
      if (j.is_object() && j.contains("walk")) {
        http.Post(("/api/matches/stop?walk=" + std::to_string(j["walk"].get<int>())).c_str());
      }
    });
    std::printf("%s\t%.3f\t%.3f\t%.3f\n", k.name.c_str(), e, s, s - e);
  }

  std::size_t page = 0;
  for (const char* p : {"/", "/style.css", "/app.js", "/api.js", "/views.js", "/help.js"})
    page += get(p).size();
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string l, hwm;
  while (std::getline(status, l)) {
    if (l.rfind("VmHWM:", 0) == 0) hwm = l.substr(l.find_first_not_of(" \t", 6));
  }
  std::printf("server peak RSS\t%s\npage bytes\t%zu\n", hwm.c_str(), page);
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  return 0;
}
