// pelmar-web on the sample corpus, asked over HTTP as the page asks: each
// endpoint's answer, the walk of the matches page by page, bad input, the
// Host check, and a damaged corpus answered 500 with the server still up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "web/pattern.h"
#include "web/server.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kSampleCorpus = fs::path(PELMAR_BINARY_DIR) / "samples/corpus";

// The server as a child process on a free port, ended with the test.
class RunningServer {
 public:
  explicit RunningServer(const fs::path& corpus) {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    const std::string corpus_dir = corpus.string();
    std::vector<std::string> args = {PELMAR_WEB_EXE, "--port", "0", "--corpus", corpus_dir};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, PELMAR_WEB_EXE, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    // The first line says where it listens.
    std::string line;
    char c = 0;
    while (read(pipe_fds[0], &c, 1) == 1 && c != '\n') line += c;
    close(pipe_fds[0]);
    line_ = line;
    const auto colon = line.rfind(':');
    if (colon != std::string::npos) port_ = std::atoi(line.c_str() + colon + 1);
  }
  ~RunningServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      int status = 0;
      waitpid(pid_, &status, 0);
    }
  }
  RunningServer(const RunningServer&) = delete;
  RunningServer& operator=(const RunningServer&) = delete;

  int port() const { return port_; }
  const std::string& line() const { return line_; }

  struct Reply {
    int status = 0;
    json body;
    std::string type;
  };
  Reply Get(const std::string& path, const std::string& host = "") const {
    httplib::Client client("127.0.0.1", port_);
    httplib::Headers headers;
    if (!host.empty()) headers.emplace("Host", host);
    auto res = client.Get(path.c_str(), headers);
    return Answer(res);
  }
  Reply Post(const std::string& path) const {
    httplib::Client client("127.0.0.1", port_);
    return Answer(client.Post(path.c_str()));
  }

 private:
  static Reply Answer(const httplib::Result& res) {
    Reply r;
    if (!res) return r;
    r.status = res->status;
    r.type = res->get_header_value("Content-Type");
    r.body = json::parse(res->body, nullptr, false);
    return r;
  }

  pid_t pid_ = -1;
  int port_ = 0;
  std::string line_;
};

class WebApi : public testing::Test {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<RunningServer>(kSampleCorpus); }
  static void TearDownTestSuite() { server.reset(); }
  void SetUp() override {
    ASSERT_TRUE(fs::exists(kSampleCorpus / "TLGAWLST.INX")) << "build the sample_corpus target";
    ASSERT_GT(server->port(), 0) << server->line();
  }
  static std::unique_ptr<RunningServer> server;
};
std::unique_ptr<RunningServer> WebApi::server;

TEST_F(WebApi, SaysWhereItServes) {
  EXPECT_EQ(server->line(),
            "Serving the corpus at http://127.0.0.1:" + std::to_string(server->port()) + "/");
}

TEST_F(WebApi, EachEndpointOnTheSampleCorpus) {
  auto words = server->Get("/api/words?pattern=mh%3Dnin");
  ASSERT_EQ(words.status, 200);
  EXPECT_EQ(words.body["words"],
            json::parse(R"([{"word":"μῆνιν","word_beta":"MH=NIN","frequency":2}])"));
  EXPECT_EQ(words.type, "application/json; charset=utf-8");

  auto works = server->Get("/api/works?pattern=QEA");
  ASSERT_EQ(works.status, 200);
  EXPECT_EQ(works.body["total"], 14);
  ASSERT_EQ(works.body["works"].size(), 3u);
  EXPECT_EQ(
      works.body["works"][2],
      json::parse(
          R"({"author":20,"work":2,"count":1,"author_name":"Hesiodus","title":"Opera et Dies"})"));
  EXPECT_EQ(works.body["notices"], json::parse(R"(["Total = 14"])"));

  auto authors = server->Get("/api/authors?prefix=h");
  ASSERT_EQ(authors.status, 200);
  EXPECT_EQ(authors.body["authors"][0], json::parse(R"({"author":12,"name":"Homerus"})"));
  // Without a prefix: the whole author table, in its order.
  auto every = server->Get("/api/authors");
  ASSERT_EQ(every.status, 200);
  ASSERT_EQ(every.body["authors"].size(), 6u);
  EXPECT_EQ(every.body["authors"][0], json::parse(R"({"author":9,"name":"Sappho"})"));
  EXPECT_EQ(every.body["authors"][5], json::parse(R"({"author":59,"name":"Plato"})"));

  auto titles = server->Get("/api/titles?author=12");
  ASSERT_EQ(titles.status, 200);
  EXPECT_EQ(
      titles.body["titles"],
      json::parse(
          R"([{"work":1,"block":0,"title":"Ilias"},{"work":2,"block":4,"title":"Odyssea"}])"));

  auto go = server->Get("/api/goto?author=59&work=2&citation=17a.1");
  ASSERT_EQ(go.status, 200);
  EXPECT_EQ(go.body["citation"], "...17a.1");
  EXPECT_EQ(go.body["text_beta"],
            "*(/OTI ME\\N U(MEI=S, W)= A)/NDRES *)AQHNAI=OI, PEPO/NQATE U(PO\\ TW=N E)MW=N");
  // No citation is F7 with an empty Cit. entry: the work's first line.
  auto first_line = server->Get("/api/goto?author=12&work=2");
  ASSERT_EQ(first_line.status, 200);
  EXPECT_EQ(first_line.body["citation"], "...1.1");

  auto canon = server->Get("/api/canon?author=12&work=1");
  ASSERT_EQ(canon.status, 200);
  EXPECT_EQ(canon.body["lines"][0], "Homerus Epicus");

  // A pattern in Unicode Greek asks what its Beta Code asks.
  auto typed_greek = server->Get("/api/words?pattern=%CE%BC%E1%BF%86%CE%BD%CE%B9%CE%BD");
  ASSERT_EQ(typed_greek.status, 200);
  EXPECT_EQ(typed_greek.body, server->Get("/api/words?pattern=MH%3DNIN").body);

  auto greek = server->Get("/api/greek?beta=*%29axilh%3Dos");
  ASSERT_EQ(greek.status, 200);
  EXPECT_EQ(greek.body["unicode"], "Ἀχιλῆος");
}

TEST_F(WebApi, TheTextOfAWorkAroundACitation) {
  auto text = server->Get("/api/text?author=12&work=1&citation=1.75&offset=-2&lines=5");
  ASSERT_EQ(text.status, 200);
  std::vector<std::string> cits;
  for (const auto& l : text.body["lines"]) cits.push_back(l["citation"]);
  EXPECT_EQ(cits,
            (std::vector<std::string>{"...1.73", "...1.74", "...1.75", "...1.76", "...1.77"}));
  EXPECT_EQ(text.body["lines"][2]["text"], "μῆνιν Ἀπόλλωνος ἑκατηβελέταο ἄνακτος·");
  EXPECT_FALSE(text.body["at_start"]);
  // Moved back past the work's first line, the window starts there.
  auto start = server->Get("/api/text?author=12&work=1&citation=1.2&offset=-9&lines=2");
  ASSERT_EQ(start.status, 200);
  EXPECT_EQ(start.body["lines"][0]["citation"], "...1.1");
  EXPECT_TRUE(start.body["at_start"]);
  // Without a citation: the work's first line.
  auto first = server->Get("/api/text?author=12&work=2&lines=1");
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.body["lines"][0]["citation"], "...1.1");
  EXPECT_EQ(first.body["lines"].size(), 1u);
}

// The walk as the page reads it: the first page at once, then the rest
// from the count it has, until the walk is done; every match once, in the
// walk's order.
TEST_F(WebApi, TheMatchesPageByPage) {
  auto works = server->Get("/api/works?pattern=KAI");
  ASSERT_EQ(works.status, 200);
  auto first = server->Get("/api/matches?pattern=KAI&context=1");
  ASSERT_EQ(first.status, 200);
  EXPECT_EQ(first.body["matches"].size(), std::min<std::size_t>(100, first.body["count"]));
  std::vector<json> rows(first.body["matches"].begin(), first.body["matches"].end());
  const int walk = first.body["walk"];
  json page = first.body;
  // A page holds at most 100 rows: a walk can be done before they are all read.
  while (!page["done"].get<bool>() || rows.size() < page["count"].get<std::size_t>()) {
    auto more = server->Get("/api/matches/more?walk=" + std::to_string(walk) +
                            "&from=" + std::to_string(rows.size()));
    ASSERT_EQ(more.status, 200);
    page = more.body;
    ASSERT_EQ(page["from"], rows.size());
    rows.insert(rows.end(), page["matches"].begin(), page["matches"].end());
  }
  EXPECT_GT(rows.size(), 100u);
  EXPECT_EQ(page["count"], rows.size());
  EXPECT_FALSE(page["stopped"]);
  // Each row carries its line with the match marked (with the marks that
  // follow it) and its context.
  const json& row = rows.front();
  EXPECT_EQ(row["runs"][0], json::parse(R"({"beta":"KAI\\","mark":true,"text":"καὶ"})"))
      << row.dump();
  EXPECT_EQ(row["after"].size(), 1u);
  // A finished walk can still be asked to stop; an old one is gone.
  EXPECT_EQ(server->Post("/api/matches/stop?walk=" + std::to_string(walk)).status, 200);
  auto next = server->Get("/api/matches?pattern=MH%3DNIN");
  ASSERT_EQ(next.status, 200);
  EXPECT_EQ(next.body["count"], 2);
  EXPECT_EQ(server->Get("/api/matches/more?walk=" + std::to_string(walk) + "&from=0").status, 404);
  EXPECT_TRUE(next.body["fell_short"].is_null());
}

// All Matches in All Text: every work searched in its text, so that a
// string across words is found (F2 finds no <KAI TOU=>), as pelmar-query
// matches --all-text walks it.
TEST_F(WebApi, TheMatchesInAllText) {
  auto f2 = server->Get("/api/matches?pattern=%3CKAI%20TOU%3D%3E");
  EXPECT_EQ(f2.status, 200);
  EXPECT_EQ(f2.body["count"], 0);
  auto all = server->Get("/api/matches?pattern=%3CKAI%20TOU%3D%3E&all_text=1");
  ASSERT_EQ(all.status, 200);
  ASSERT_TRUE(all.body["done"].get<bool>());
  ASSERT_EQ(all.body["matches"].size(), 2u);
  EXPECT_EQ(all.body["matches"][0]["full_citation"], "0016.001.0.0.1.1.4.2.");
  EXPECT_EQ(all.body["matches"][1]["full_citation"], "0059.002.0.0.0.0.18a.4.");
  auto herodotus = server->Get("/api/matches?pattern=%3CKAI%20TOU%3D%3E&all_text=1&author=16");
  ASSERT_EQ(herodotus.status, 200);
  EXPECT_EQ(herodotus.body["matches"].size(), 1u);
}

// The Context entry as the query tool's --context sets it: how near the
// patterns of & must stand (pelmar-query --context 3 matches 'KAI & DE'
// finds 247, without 53), and the lines around each match.
TEST_F(WebApi, TheContextIsTheContextEntry) {
  for (const auto& [context, count] : {std::pair{3, 247}, std::pair{1, 53}}) {
    SCOPED_TRACE(context);
    const std::string ask =
        "/api/matches?pattern=KAI%20%26%20DE&context=" + std::to_string(context);
    auto page = server->Get(ask);
    ASSERT_EQ(page.status, 200);
    const int walk = page.body["walk"];
    std::size_t rows = page.body["matches"].size();
    EXPECT_EQ(page.body["matches"][1]["before"].size(), static_cast<std::size_t>(context));
    while (!page.body["done"].get<bool>() || rows < page.body["count"].get<std::size_t>()) {
      page = server->Get("/api/matches/more?walk=" + std::to_string(walk) +
                         "&from=" + std::to_string(rows));
      ASSERT_EQ(page.status, 200);
      rows += page.body["matches"].size();
    }
    EXPECT_EQ(rows, static_cast<std::size_t>(count));
    // The counts of & are every KAI and DE of the works: fewer is no fault.
    EXPECT_TRUE(page.body["fell_short"].is_null()) << page.body["fell_short"].dump();
  }
}

TEST_F(WebApi, BadInputIs400AndNothingOfThatIs404) {
  struct Case {
    std::string path;
    int status;
    std::string message;
  };
  const std::string long_pattern(80, 'A');
  const std::vector<Case> cases = {
      {"/api/words?pattern=" + long_pattern, 400, "pattern is longer than 79 characters"},
      {"/api/words", 400, "missing parameter: pattern"},
      {"/api/words?pattern=", 400, "pattern is empty"},
      {"/api/words?pattern=A&file=/etc/passwd", 400, "unknown parameter: file"},
      {"/api/words?pattern=A&pattern=B", 400, "parameter given twice: pattern"},
      {"/api/words?pattern=A%0AB", 400, "pattern holds a control character"},
      {"/api/words?pattern=%E2%98%83", 400, "the pattern holds U+2603, which has no Beta Code"},
      {"/api/titles?author=Homer", 400, "author must be a number from 1 to 9999"},
      {"/api/titles?author=10000", 400, "author must be a number from 1 to 9999"},
      {"/api/text?author=12&work=1&lines=201", 400, "lines must be a number from 1 to 200"},
      {"/api/matches?pattern=A&work=1", 400, "work needs author"},
      {"/api/matches?pattern=A&context=0", 400, "context must be a number from 1 to 10"},
      {"/api/titles?author=13", 404, "no author 13 in the corpus"},
      {"/api/goto?author=12&work=7&citation=1.1", 404, "no work 7 of author 12"},
      {"/api/goto?author=12&work=1&citation=99.1", 404, "citation 99.1 not found"},
      {"/api/canon?author=12&work=7", 404, "no work 7 of author 12"},
      {"/api/matches?pattern=MH%3DNIN&author=59", 404, "no work of author 59 contains MH=NIN"},
      {"/api/matches?pattern=KAI&all_text=1&author=13", 404, "no author 13 in the corpus"},
      {"/api/matches?pattern=KAI&all_text=1&author=59&work=1", 404, "no work 1 of author 59"},
      {"/api/matches?pattern=KAI&all_text=yes", 400, "all_text must be 0 or 1"},
      {"/../etc/passwd", 404, "no such page"},
      {"/index.html", 404, "no such page"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto r = server->Get(c.path);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.body.value("message", ""), c.message);
    EXPECT_EQ(r.body.value("status", 0), c.status);
  }
}

TEST_F(WebApi, OnlyItsOwnAddressAsHost) {
  const std::string port = ":" + std::to_string(server->port());
  EXPECT_EQ(server->Get("/api/authors?prefix=h", "evil.example" + port).status, 403);
  EXPECT_EQ(server->Get("/", "127.0.0.1.evil.example" + port).status, 403);
  EXPECT_EQ(server->Get("/api/authors?prefix=h", "localhost" + port).status, 200);
  EXPECT_EQ(server->Get("/api/authors?prefix=h", "127.0.0.1" + port).status, 200);
}

TEST_F(WebApi, ThePageFromMemory) {
  httplib::Client client("127.0.0.1", server->port());
  for (const char* path : {"/", "/app.js", "/api.js", "/views.js", "/help.js", "/style.css"}) {
    SCOPED_TRACE(path);
    auto res = client.Get(path);
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_FALSE(res->body.empty());
    EXPECT_NE(res->get_header_value("Content-Security-Policy").find("default-src 'self'"),
              std::string::npos);
  }
}

// A text file cut short: the engine's fatal read error is answered 500 with
// its line, and the server, the engine brought up anew, answers on.
TEST(WebApiDamaged, ACorpusFaultIs500AndTheServerGoesOn) {
  const fs::path dir =
      fs::temp_directory_path() / ("pelmar_web_damaged_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::copy(kSampleCorpus, dir);
  fs::resize_file(dir / "TLG0012.TXT", 100);
  {
    RunningServer damaged(dir);
    ASSERT_GT(damaged.port(), 0) << damaged.line();
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round);
      auto fault = damaged.Get("/api/goto?author=12&work=1&citation=1.1");
      EXPECT_EQ(fault.status, 500);
      // The source line of the read is the engine's, not the test's to fix.
      EXPECT_THAT(fault.body.value("message", ""),
                  testing::MatchesRegex("Could not read 8192 bytes in work at line [0-9]+"));
      auto next = damaged.Get("/api/titles?author=20");
      EXPECT_EQ(next.status, 200);
      EXPECT_EQ(next.body["titles"].size(), 2u);
    }
    auto walk = damaged.Get("/api/matches?pattern=MH%3DNIN");
    EXPECT_EQ(walk.status, 500);
    EXPECT_EQ(damaged.Get("/api/words?pattern=mh%3Dnin").status, 200);
  }
  fs::remove_all(dir);
}

// What the tables and counts promise and the corpus does not hold: an
// author of the list without an ID table has no works (404), a walk that
// reaches fewer matches than the counts give says so beside its rows, and a
// corpus file start-up cannot open is named before the fatal line.
TEST(WebApiDamaged, WhatTheCorpusDoesNotHold) {
  const fs::path dir = fs::temp_directory_path() / ("pelmar_web_short_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::copy(kSampleCorpus, dir);
  fs::remove(dir / "TLG0020.IDT");
  {
    // The Iliad's first MH=NIN no longer in the text; the counts still give two.
    std::ifstream in(dir / "TLG0012.TXT", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    const std::size_t at = text.find("MH=NIN");
    ASSERT_NE(at, std::string::npos);
    text[at + 4] = 'A';
    std::ofstream(dir / "TLG0012.TXT", std::ios::binary | std::ios::trunc) << text;
  }
  {
    RunningServer damaged(dir);
    ASSERT_GT(damaged.port(), 0) << damaged.line();
    auto titles = damaged.Get("/api/titles?author=20");
    EXPECT_EQ(titles.status, 404);
    EXPECT_EQ(titles.body.value("message", ""), "author 20 has no works in the corpus");
    auto walk = damaged.Get("/api/matches?pattern=MH%3DNIN");
    ASSERT_EQ(walk.status, 200);
    EXPECT_TRUE(walk.body["done"].get<bool>());
    EXPECT_EQ(walk.body["matches"].size(), 1u);
    EXPECT_EQ(walk.body["fell_short"], json::parse(R"({"reached":1,"counted":2,
                  "message":"the walk reached 1 of the 2 matches the word counts give"})"));
  }
  fs::remove(dir / "TLGWCNTS.INX");
  const std::string command =
      std::string(PELMAR_WEB_EXE) + " --port 0 --corpus " + dir.string() + " 2>&1 >/dev/null";
  std::FILE* run = popen(command.c_str(), "r");
  ASSERT_NE(run, nullptr);
  std::string said;
  std::array<char, 256> chunk{};
  while (std::fgets(chunk.data(), chunk.size(), run) != nullptr) said += chunk.data();
  EXPECT_EQ(WEXITSTATUS(pclose(run)), 1);
  EXPECT_EQ(said, "pelmar-web: the corpus directory " + dir.string() +
                      " has no file TLGWCNTS.INX\nFatal error number 2 in init at line 139\n");
  fs::remove_all(dir);
}

TEST(WebArguments, TheCommandLine) {
  EXPECT_EQ(web::ParseServerArguments({}).options.port, web::kDefaultPort);
  EXPECT_EQ(web::ParseServerArguments({}).options.bind, "127.0.0.1");
  const auto all = web::ParseServerArguments({"--corpus", "/c", "--port", "0", "--bind", "::1"});
  EXPECT_EQ(all.error, "");
  EXPECT_EQ(all.options.corpus.value_or(""), "/c");
  EXPECT_EQ(all.options.port, 0);
  EXPECT_EQ(all.options.bind, "::1");
  for (const std::vector<std::string>& bad :
       {std::vector<std::string>{"--port", "65536"}, {"--port"}, {"--bogus"}, {"--bind", ""}}) {
    EXPECT_NE(web::ParseServerArguments(bad).error, "");
  }
}

TEST(WebPattern, BetaCodePassesAndUnicodeIsReadAsItsBetaCode) {
  EXPECT_EQ(web::ReadPattern("mh=nin & qea").beta.value_or(""), "mh=nin & qea");
  EXPECT_EQ(web::ReadPattern("μῆνιν & θεά").beta.value_or(""), "MH=NIN & QEA/");
  EXPECT_FALSE(web::ReadPattern("a\tb").beta);
  EXPECT_FALSE(web::ReadPattern("\u2603").beta);
}

}  // namespace
