// pelmar-web: the HTTP side.
#include "web/server.h"

#include <httplib.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "platform/host.h"
#include "query/args.h"
#include "web/engine_room.h"
#include "web/pattern.h"
#include "web/question.h"

namespace web {
namespace {

using nlohmann::json;

// Rows of one walk kept for the page; a walk that reaches it stops.
constexpr std::size_t kMaxWalkRows = 20000;
// Rows of a page of the walk.
constexpr std::size_t kPageRows = 100;
// How long a request for more rows waits for them before answering with
// what there is.
constexpr auto kMoreWait = std::chrono::milliseconds(500);
constexpr auto kFirstPageWait = std::chrono::seconds(10);
// The page's files are small; a larger one is not ours.
constexpr std::size_t kMaxPageFile = 512 * 1024;
// No request has a body worth more than this.
constexpr std::size_t kMaxPayload = 1024;

// ---- The engine thread: every engine question, one at a time, in order.

class EngineThread {
 public:
  EngineThread() : thread_([this] { Loop(); }) {}
  ~EngineThread() {
    {
      std::lock_guard lock(mutex_);
      ending_ = true;
    }
    ready_.notify_all();
    thread_.join();
  }
  EngineThread(const EngineThread&) = delete;
  EngineThread& operator=(const EngineThread&) = delete;

  void Post(std::function<void()> task) {
    {
      std::lock_guard lock(mutex_);
      tasks_.push_back(std::move(task));
    }
    ready_.notify_one();
  }

  template <class T>
  T Run(std::function<T()> task) {
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> result = promise->get_future();
    Post([promise, task = std::move(task)] { promise->set_value(task()); });
    return result.get();
  }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return ending_ || !tasks_.empty(); });
        if (tasks_.empty()) return;
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> tasks_;
  bool ending_ = false;
  std::thread thread_;
};

// ---- A walk of the matches: rows kept as the engine finds them.

struct WalkRows {
  int id = 0;
  std::mutex mutex;
  std::condition_variable grown;
  std::vector<json> rows;
  bool done = false;
  bool limited = false;  // stopped at kMaxWalkRows
  std::atomic<bool> stop{false};
  Answer closing;  // the engine's last word on the walk
};

json WalkPage(WalkRows& w, std::size_t from) {
  json page = json::array();
  for (std::size_t i = from; i < w.rows.size() && i < from + kPageRows; ++i)
    page.push_back(w.rows[i]);
  return {{"walk", w.id},
          {"from", from},
          {"matches", page},
          {"count", w.rows.size()},
          {"done", w.done},
          {"stopped", w.done && w.stop.load()},
          {"limited", w.limited},
          {"fell_short", w.done && w.closing.body.is_object()
                             ? w.closing.body.value("fell_short", json(nullptr))
                             : json(nullptr)},
          {"notices", w.closing.body.is_object() ? w.closing.body.value("notices", json::array())
                                                 : json::array()}};
}

// ---- Reading the request.

// Thrown for input that is wrong: answered 400 with the message.
struct BadInput {
  std::string message;
};

class Params {
 public:
  // Refuses parameters the endpoint does not know, repeated ones, and any
  // value longer than the longest the engine's entries hold.
  Params(const httplib::Request& req, const std::set<std::string>& names) : req_(req) {
    for (const auto& [name, value] : req.params) {
      if (names.count(name) == 0) throw BadInput{"unknown parameter: " + name.substr(0, 40)};
      if (req.get_param_value_count(name.c_str()) != 1)
        throw BadInput{"parameter given twice: " + name};
      if (value.size() > query::kMaxArgumentChars) {
        throw BadInput{name + " is longer than " + std::to_string(query::kMaxArgumentChars) +
                       " characters"};
      }
    }
  }

  bool Has(const char* name) const { return req_.has_param(name); }

  std::string Text(const char* name) const {
    if (!Has(name)) throw BadInput{std::string("missing parameter: ") + name};
    const std::string value = req_.get_param_value(name);
    if (value.empty()) throw BadInput{std::string(name) + " is empty"};
    for (const char c : value) {
      const auto b = static_cast<unsigned char>(c);
      if (b < 0x20 || b == 0x7F) throw BadInput{std::string(name) + " holds a control character"};
    }
    return value;
  }

  int Number(const char* name, int low, int high) const {
    const auto n = query::ReadNumber(Text(name), low, high);
    if (!n) {
      throw BadInput{std::string(name) + " must be a number from " + std::to_string(low) + " to " +
                     std::to_string(high)};
    }
    return *n;
  }

  std::optional<int> Optional(const char* name, int low, int high) const {
    if (!Has(name)) return std::nullopt;
    return Number(name, low, high);
  }

  bool Switch(const char* name) const {
    if (!Has(name)) return false;
    const std::string v = req_.get_param_value(name);
    if (v == "1" || v == "true") return true;
    if (v == "0" || v == "false") return false;
    throw BadInput{std::string(name) + " must be 0 or 1"};
  }

  std::string Pattern() const {
    const TypedPattern p = ReadPattern(Text("pattern"));
    if (!p.beta) throw BadInput{p.why};
    return *p.beta;
  }

 private:
  const httplib::Request& req_;
};

constexpr int kMaxAuthor = 9999;
constexpr int kMaxWork = 999;
// The Context entry's largest value the page may ask for: the lines of each
// match's context come back with it.
constexpr int kMaxContext = 10;

void Send(httplib::Response& res, const Answer& a) {
  res.status = a.status;
  res.set_header("Cache-Control", "no-store");
  res.set_content(a.body.dump(-1, ' ', false, json::error_handler_t::replace),
                  "application/json; charset=utf-8");
}

// The page's files: a fixed table, read once at start.
struct PageFile {
  const char* url;
  const char* name;
  const char* type;
};
constexpr std::array<PageFile, 6> kPageFiles = {{
    {"/", "index.html", "text/html; charset=utf-8"},
    {"/style.css", "style.css", "text/css; charset=utf-8"},
    {"/app.js", "app.js", "text/javascript; charset=utf-8"},
    {"/api.js", "api.js", "text/javascript; charset=utf-8"},
    {"/views.js", "views.js", "text/javascript; charset=utf-8"},
    {"/help.js", "help.js", "text/javascript; charset=utf-8"},
}};

const char* UsageText() {
  return "usage: pelmar-web [--corpus DIR] [--port N] [--bind ADDR]\n"
         "Serves the workstation's page and its questions over HTTP on this machine.\n"
         "  --corpus DIR  the corpus folder (the build's sample corpus without)\n"
         "  --port N      the port, 1 to 65535, or 0 for any free one (default 8019)\n"
         "  --bind ADDR   the address to listen on (default 127.0.0.1, this machine only)\n";
}

class Server {
 public:
  Server(const ServerOptions& o) : options_(o), room_(o.corpus) {}

  int Run() {
    if (!LoadPage()) return 1;
    const auto fault = engine_.Run<std::optional<std::string>>([this] { return room_.Start(); });
    if (fault) {
      std::fprintf(plat::standardError(), "pelmar-web: %s\n", fault->c_str());
      return 1;
    }
    Routes();
    const int port = options_.port == 0
                         ? http_.bind_to_any_port(options_.bind)
                         : (http_.bind_to_port(options_.bind, options_.port) ? options_.port : -1);
    if (port <= 0) {
      std::fprintf(plat::standardError(), "pelmar-web: cannot listen on %s port %d\n",
                   options_.bind.c_str(), options_.port);
      return 1;
    }
    AllowHosts(port);
    const std::string shown =
        options_.bind.find(':') != std::string::npos ? "[" + options_.bind + "]" : options_.bind;
    std::fprintf(plat::standardOutput(), "Serving the corpus at http://%s:%d/\n", shown.c_str(),
                 port);
    std::fflush(plat::standardOutput());
    return http_.listen_after_bind() ? 0 : 1;
  }

 private:
  bool LoadPage() {
    const std::string dir = plat::programDirectory() + "page/";
    for (const PageFile& f : kPageFiles) {
      auto text = plat::readProgramFile(dir + f.name, kMaxPageFile);
      if (!text) {
        std::fprintf(plat::standardError(), "pelmar-web: cannot read the page file %s%s\n",
                     dir.c_str(), f.name);
        return false;
      }
      page_[f.url] = {std::move(*text), f.type};
    }
    return true;
  }

  // The names the page may be reached by: the loopback names and the
  // address listened on, with the port. Any other Host is a page of another
  // site that has made its name point here.
  void AllowHosts(int port) {
    const std::string p = ":" + std::to_string(port);
    hosts_ = {"127.0.0.1" + p, "localhost" + p, "[::1]" + p};
    if (options_.bind != "0.0.0.0" && options_.bind != "::") {
      hosts_.insert((options_.bind.find(':') != std::string::npos ? "[" + options_.bind + "]"
                                                                  : options_.bind) +
                    p);
    }
  }

  void Routes() {
    http_.set_payload_max_length(kMaxPayload);
    http_.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
      const std::string host = req.get_header_value("Host");
      const bool any = options_.bind == "0.0.0.0" || options_.bind == "::";
      if (!any && hosts_.count(host) == 0) {
        Send(res, Error(403, "this server answers only to its own address"));
        return httplib::Server::HandlerResponse::Handled;
      }
      res.set_header("X-Content-Type-Options", "nosniff");
      res.set_header("Referrer-Policy", "no-referrer");
      return httplib::Server::HandlerResponse::Unhandled;
    });
    for (const auto& [url, file] : page_) {
      http_.Get(url, [this, url = url](const httplib::Request&, httplib::Response& res) {
        const auto& [text, type] = page_.at(url);
        res.set_header(
            "Content-Security-Policy",
            "default-src 'self'; frame-ancestors 'none'; base-uri 'none'; form-action 'none'");
        res.set_header("Cache-Control", "no-cache");
        res.set_content(text, type.c_str());
      });
    }
    Ask("/api/words", {"pattern", "diacritics", "whole_list"}, [](const Params& p) {
      Question q;
      q.ask = Ask::Words;
      q.pattern = p.Pattern();
      q.include_diacritics = p.Switch("diacritics");
      q.whole_list = p.Switch("whole_list");
      return q;
    });
    Ask("/api/works", {"pattern", "diacritics", "context"}, [](const Params& p) {
      Question q;
      q.ask = Ask::Works;
      q.pattern = p.Pattern();
      q.include_diacritics = p.Switch("diacritics");
      q.context = p.Optional("context", 1, kMaxContext).value_or(1);
      return q;
    });
    Ask("/api/authors", {"prefix"}, [](const Params& p) {
      Question q;
      q.ask = Ask::Authors;
      q.prefix = p.Has("prefix") ? p.Text("prefix") : "";
      return q;
    });
    Ask("/api/titles", {"author"}, [](const Params& p) {
      Question q;
      q.ask = Ask::Titles;
      q.author = p.Number("author", 1, kMaxAuthor);
      return q;
    });
    Ask("/api/goto", {"author", "work", "citation"}, [](const Params& p) {
      Question q;
      q.ask = Ask::Goto;
      q.author = p.Number("author", 1, kMaxAuthor);
      q.work = p.Number("work", 1, kMaxWork);
      // No citation is F7 with an empty Cit. entry: the work's first line.
      q.citation = p.Has("citation") ? p.Text("citation") : "";
      return q;
    });
    Ask("/api/text", {"author", "work", "citation", "offset", "lines"}, [](const Params& p) {
      Question q;
      q.ask = Ask::Text;
      q.author = p.Number("author", 1, kMaxAuthor);
      q.work = p.Number("work", 1, kMaxWork);
      q.citation = p.Has("citation") ? p.Text("citation") : "";
      q.offset = p.Optional("offset", -2000, 2000).value_or(0);
      q.lines = p.Optional("lines", 1, 200).value_or(30);
      return q;
    });
    Ask("/api/canon", {"author", "work"}, [](const Params& p) {
      Question q;
      q.ask = Ask::Canon;
      q.author = p.Number("author", 1, kMaxAuthor);
      q.work = p.Optional("work", 0, kMaxWork).value_or(0);
      return q;
    });
    Handle("/api/greek", {"beta"}, false, [](const Params& p) {
      const TypedPattern t = ReadPattern(p.Text("beta"));
      if (!t.beta) throw BadInput{t.why};
      return Answer{200, EngineRoom::Greek(*t.beta)};
    });
    Handle("/api/matches", {"pattern", "author", "work", "context", "diacritics", "all_text"},
           false, [this](const Params& p) { return StartWalk(p); });
    Handle("/api/matches/more", {"walk", "from"}, false,
           [this](const Params& p) { return More(p); });
    Handle("/api/matches/stop", {"walk"}, true, [this](const Params& p) { return Stop(p); });
    http_.set_error_handler([](const httplib::Request&, httplib::Response& res) {
      if (!res.body.empty()) return;
      const int status = res.status == 404 ? 404 : res.status;
      Send(res, Error(status, status == 404 ? "no such page" : "the request cannot be answered"));
    });
    http_.set_exception_handler(
        [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
          Send(res, Error(500, "the server failed to answer"));
        });
  }

  using Reader = std::function<Answer(const Params&)>;

  // A route: its parameters read and checked, the answer sent.
  void Handle(const char* path, std::initializer_list<const char*> known, bool post,
              Reader reader) {
    const std::set<std::string> names(known.begin(), known.end());
    auto handler = [names, reader](const httplib::Request& req, httplib::Response& res) {
      try {
        const Params p(req, names);
        Send(res, reader(p));
      } catch (const BadInput& bad) {
        Send(res, Error(400, bad.message));
      }
    };
    if (post) {
      http_.Post(path, handler);
    } else {
      http_.Get(path, handler);
    }
  }

  // A question for the engine thread.
  void Ask(const char* path, std::initializer_list<const char*> known,
           std::function<Question(const Params&)> read) {
    Handle(path, known, false, [this, read](const Params& p) {
      const Question q = read(p);
      return engine_.Run<Answer>([this, q] { return room_.Ask(q); });
    });
  }

  Answer StartWalk(const Params& p) {
    Question q;
    q.ask = Ask::Matches;
    q.pattern = p.Pattern();
    q.author = p.Optional("author", 1, kMaxAuthor);
    q.work = p.Optional("work", 1, kMaxWork);
    if (q.work && !q.author) throw BadInput{"work needs author"};
    q.context = p.Optional("context", 1, kMaxContext).value_or(1);
    q.include_diacritics = p.Switch("diacritics");
    q.all_text = p.Switch("all_text");
    auto walk = std::make_shared<WalkRows>();
    {
      std::lock_guard lock(walks_);
      // One walk at a time: a new one ends the one before.
      if (walk_) walk_->stop = true;
      walk->id = ++walk_count_;
      walk_ = walk;
    }
    engine_.Post([this, q, walk] {
      Answer closing = room_.Walk(q, [&walk](json row) {
        std::lock_guard lock(walk->mutex);
        walk->rows.push_back(std::move(row));
        walk->grown.notify_all();
        if (walk->rows.size() >= kMaxWalkRows) {
          walk->limited = true;
          return false;
        }
        return !walk->stop.load();
      });
      std::lock_guard lock(walk->mutex);
      walk->closing = std::move(closing);
      walk->done = true;
      walk->grown.notify_all();
    });
    std::unique_lock lock(walk->mutex);
    walk->grown.wait_for(lock, kFirstPageWait,
                         [&] { return walk->done || walk->rows.size() >= kPageRows; });
    if (walk->done && walk->closing.status != 200) return walk->closing;
    return {200, WalkPage(*walk, 0)};
  }

  std::shared_ptr<WalkRows> FindWalk(const Params& p) {
    const int id = p.Number("walk", 1, 1000000000);
    std::lock_guard lock(walks_);
    if (!walk_ || walk_->id != id) return nullptr;
    return walk_;
  }

  Answer More(const Params& p) {
    const auto from = static_cast<std::size_t>(p.Number("from", 0, static_cast<int>(kMaxWalkRows)));
    auto walk = FindWalk(p);
    if (!walk) return Error(404, "that walk is over; search again");
    std::unique_lock lock(walk->mutex);
    walk->grown.wait_for(lock, kMoreWait, [&] { return walk->done || walk->rows.size() > from; });
    if (walk->done && walk->closing.status != 200) return walk->closing;
    return {200, WalkPage(*walk, from)};
  }

  Answer Stop(const Params& p) {
    auto walk = FindWalk(p);
    if (!walk) return Error(404, "that walk is over; search again");
    walk->stop = true;
    std::lock_guard lock(walk->mutex);
    return {200, {{"walk", walk->id}, {"count", walk->rows.size()}, {"done", walk->done}}};
  }

  ServerOptions options_;
  EngineRoom room_;
  // Declared after the room and before the HTTP server: it is joined before
  // the room goes and after the server has stopped.
  EngineThread engine_;
  httplib::Server http_;
  std::map<std::string, std::pair<std::string, std::string>> page_;
  std::set<std::string> hosts_;
  std::mutex walks_;
  std::shared_ptr<WalkRows> walk_;
  int walk_count_ = 0;
};

}  // namespace

ParsedOptions ParseServerArguments(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  ServerOptions& o = parsed.options;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--help" || a == "-h") {
      o.help = true;
      continue;
    }
    if (a != "--corpus" && a != "--port" && a != "--bind") {
      parsed.error = "unknown argument: " + a;
      return parsed;
    }
    if (i + 1 >= args.size()) {
      parsed.error = a + " needs a value";
      return parsed;
    }
    const std::string& v = args[++i];
    if (a == "--corpus") {
      o.corpus = v;
    } else if (a == "--port") {
      const auto port = query::ReadNumber(v, 0, 65535);
      if (!port) {
        parsed.error = "--port must be a number from 0 to 65535: " + v;
        return parsed;
      }
      o.port = *port;
    } else {
      if (v.empty() || v.size() > 64) {
        parsed.error = "--bind needs an address";
        return parsed;
      }
      o.bind = v;
    }
  }
  return parsed;
}

int WebMain(int argc, char** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i] != nullptr ? argv[i] : "");
  const ParsedOptions parsed = ParseServerArguments(args);
  if (!parsed.error.empty()) {
    std::fprintf(plat::standardError(), "pelmar-web: %s (pelmar-web --help)\n",
                 parsed.error.c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::fputs(UsageText(), plat::standardOutput());
    return 0;
  }
  Server server(parsed.options);
  return server.Run();
}

}  // namespace web
