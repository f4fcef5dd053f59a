// AHEAD: the sieve of a text's raw bytes and the look-ahead of the walk.
#include "search/ahead.h"

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>

#include "base/services.h"
#include "corpus/awlst.h"
#include "corpus/file.h"
#include "pattern/match.h"
#include "pattern/strsrch.h"
#include "platform/dosfile.h"
#include "platform/threads.h"
#include "search/work.h"

namespace {

// A worker reads an author's file in pieces of this many whole blocks: the
// work search looks for occurrences inside one block at a time, so no
// occurrence it finds is cut by the edge of a piece.
constexpr std::size_t kPieceBlocks = 32;
constexpr std::size_t kBlockBytes = 8192;

int walk_threads = 0;

bool IsMark(char c) { return c != 0 && std::strchr(")(/\\=", c) != nullptr; }

}  // namespace

MatchSieve MatchSieve::FromCurrentTree() { return MatchSieve(ParseTree(), CurrentIgnoreSet()); }

MatchSieve::MatchSieve(const TREENODE* tree, const char* ignore_set) : ignored_(256, false) {
  for (const char* c = ignore_set != nullptr ? ignore_set : ""; *c != '\0'; ++c) {
    ignored_[static_cast<std::uint8_t>(*c)] = true;
  }
  root_ = Add(tree);
}

int MatchSieve::Add(const TREENODE* node) {
  Node n;
  if (node == nullptr) {
    // No tree matches nothing.
    n.anything = false;
    n.oper = '!';
  } else if (node->type == kOperatorNode) {
    n.oper = node->elem.oper;
    n.anything = false;
    n.left = Add(node->left);
    n.right = Add(node->right);
  } else {
    const char* p = node->elem.word != nullptr ? node->elem.word : "";
    // A wildcard pattern is the regular-expression engine's: not judged.
    if (std::strpbrk(p, "#.") == nullptr) {
      // A word whose first letter carries a breathing or an accent may stand
      // in the text as a capital, with the marks and the capital mark before
      // the letter: what every form holds begins after the letter's marks.
      std::size_t from = 0;
      if (p[0] != '\0' && IsMark(p[1])) {
        from = 1;
        while (IsMark(p[from])) ++from;
      }
      for (const char* c = p + from; *c != '\0'; ++c) {
        if (!ignored_[static_cast<std::uint8_t>(*c)]) n.run += *c;
      }
      n.word_start = node->type == kWordPattern && from == 0;
      // An elided word ends at its apostrophe, whatever follows it.
      n.word_end = node->type == kWordPattern && std::strchr(p, '\'') == nullptr;
      n.anything = n.run.empty() || std::strlen(p) + 1 >= kStrSrchPatternMax;
    }
  }
  nodes_.push_back(std::move(n));
  return static_cast<int>(nodes_.size()) - 1;
}

bool MatchSieve::MayHold(const std::uint8_t* text, std::size_t size) const {
  return Holds(root_, text, size);
}

bool MatchSieve::Holds(int index, const std::uint8_t* text, std::size_t size) const {
  const Node& n = nodes_[static_cast<std::size_t>(index)];
  switch (n.oper) {
    case 0:
      return n.anything || RunIn(n, text, size);
    case '!':
      return false;
    case '&':
      return Holds(n.left, text, size) && Holds(n.right, text, size);
    case '%':
      return Holds(n.left, text, size) || Holds(n.right, text, size);
    case '~':
      return Holds(n.left, text, size);
    default:
      // An operator the parser never makes: the walk finds out.
      return true;
  }
}

// Whether the run's characters stand in the text one after another with
// only ignore-set characters between them, as the skip-table search finds
// them: looked for from the run's rarest character.
bool MatchSieve::RunIn(const Node& n, const std::uint8_t* text, std::size_t size) const {
  const std::string& run = n.run;
  const std::size_t m = run.size();
  const auto letter = [](std::uint8_t c) { return c >= 'A' && c <= 'Z'; };
  std::size_t r = 0;
  for (std::size_t i = 1; i < m; ++i) {
    if (CharCommonness(static_cast<std::uint8_t>(run[i])) <
        CharCommonness(static_cast<std::uint8_t>(run[r]))) {
      r = i;
    }
  }
  const auto anchor = static_cast<std::uint8_t>(run[r]);
  const auto verify = [&](std::size_t p) {
    std::size_t j = p;
    for (std::size_t k = r; k > 0; --k) {
      do {
        if (j == 0) return false;
        --j;
      } while (ignored_[text[j]]);
      if (text[j] != static_cast<std::uint8_t>(run[k - 1])) return false;
    }
    std::size_t t = p;
    for (std::size_t k = r + 1; k < m; ++k) {
      do {
        if (++t >= size) return false;
      } while (ignored_[text[t]]);
      if (text[t] != static_cast<std::uint8_t>(run[k])) return false;
    }
    if (n.word_start) {
      // Back over the ignore-set characters, never past the block's start,
      // where every word begins.
      std::size_t b = j;
      while (b % kBlockBytes != 0 && ignored_[text[b - 1]]) --b;
      if (b % kBlockBytes != 0 && letter(text[b - 1])) return false;
    }
    if (n.word_end) {
      std::size_t e = t + 1;
      while (e < size && ignored_[text[e]]) ++e;
      if (e < size && letter(text[e])) return false;
    }
    return true;
  };
  return FindAnchored(text, 0, size, anchor, verify) < size;
}

bool MatchSieve::AuthorMayHold(int author) const {
  std::vector<std::uint8_t> piece;
  return AuthorMayHold(author, piece);
}

bool MatchSieve::AuthorMayHold(int author, std::vector<std::uint8_t>& piece,
                               const std::atomic<bool>* give_up) const {
  std::array<char, 32> name{};
  std::snprintf(name.data(), name.size(), "TLG%04d.TXT", author);
  const std::unique_ptr<plat::dos::File> file = OpenTLG(name.data());
  if (!file) return true;
  piece.resize(kPieceBlocks * kBlockBytes);
  for (;;) {
    if (give_up != nullptr && give_up->load(std::memory_order_relaxed)) return true;
    const std::size_t got = file->read(piece.data(), piece.size());
    if (got > 0 && MayHold(piece.data(), got)) return true;
    if (got < piece.size()) return file->error();
  }
}

// ---- The look-ahead.

struct AuthorLookahead::Shared {
  Shared(MatchSieve s, std::vector<int> a, int d)
      : sieve(std::move(s)), authors(std::move(a)), state(authors.size(), kPending),
        answer(authors.size(), true), depth(static_cast<std::size_t>(std::max(d, 1))) {}

  static constexpr std::uint8_t kPending = 0;
  static constexpr std::uint8_t kTaken = 1;
  static constexpr std::uint8_t kDone = 2;

  void Work() {
    std::vector<std::uint8_t> piece;
    std::unique_lock lock(mutex);
    for (;;) {
      if (stop) return;
      if (next < authors.size() && next < limit) {
        const std::size_t run = next++;
        if (state[run] != kPending) continue;
        state[run] = kTaken;
        lock.unlock();
        const bool may = sieve.AuthorMayHold(authors[run], piece, &quit);
        lock.lock();
        answer[run] = may;
        state[run] = kDone;
        done.notify_all();
      } else {
        wake.wait(lock);
      }
    }
  }

  const MatchSieve sieve;
  const std::vector<int> authors;
  std::mutex mutex;
  std::condition_variable wake;  // more runs may be taken, or stop
  std::condition_variable done;  // a run's answer is in
  std::vector<std::uint8_t> state;
  std::vector<bool> answer;
  std::size_t next = 0;   // the first run no worker has looked at
  std::size_t limit = 0;  // the runs before it may be taken
  const std::size_t depth;
  bool stop = false;
  // Set with stop: a worker reading a file gives it up at its next piece.
  std::atomic<bool> quit{false};
  std::vector<std::uint8_t> own_piece;  // the walk's thread's buffer
  std::unique_ptr<plat::ThreadGroup> workers;
};

AuthorLookahead::AuthorLookahead(MatchSieve sieve, std::vector<int> authors, int workers, int depth)
    : shared_(std::make_unique<Shared>(std::move(sieve), std::move(authors), depth)) {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->limit = std::min(shared_->authors.size(), shared_->depth);
  }
  if (workers > 0) {
    Shared* shared = shared_.get();
    shared_->workers =
        std::make_unique<plat::ThreadGroup>(workers, [shared](int) { shared->Work(); });
  }
}

AuthorLookahead::~AuthorLookahead() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    shared_->quit = true;
  }
  shared_->wake.notify_all();
  shared_->workers.reset();
}

bool AuthorLookahead::MayHold(std::size_t run) {
  Shared& s = *shared_;
  if (run >= s.authors.size()) return true;
  std::unique_lock lock(s.mutex);
  // The runs before this one are never asked again: the workers go on
  // after it, at most depth runs ahead.
  s.next = std::max(s.next, run + 1);
  const std::size_t limit = std::min(s.authors.size(), std::max(s.limit, run + 1 + s.depth));
  // One more run to take wakes one worker; more wake them all.
  if (limit == s.limit + 1) {
    s.wake.notify_one();
  } else if (limit > s.limit) {
    s.wake.notify_all();
  }
  s.limit = limit;
  if (s.state[run] == Shared::kPending) {
    s.state[run] = Shared::kTaken;
    lock.unlock();
    const bool may = s.sieve.AuthorMayHold(s.authors[run], s.own_piece);
    lock.lock();
    s.answer[run] = may;
    s.state[run] = Shared::kDone;
    return may;
  }
  s.done.wait(lock, [&] { return s.state[run] == Shared::kDone; });
  return s.answer[run];
}

WalkAhead::WalkAhead(int from, int threads) : first_(std::max(from + 1, 0)) {
  const int size = AWSize();
  std::vector<int> authors;
  for (int i = first_; i < size; ++i) {
    const auto here = static_cast<std::uint16_t>(i);
    const bool starts = i == 0 || AWAuthor(here) != AWAuthor(static_cast<std::uint16_t>(i - 1));
    if (starts) {
      authors.push_back(AWAuthor(here));
      run_end_.push_back(i);
    } else if (!run_end_.empty()) {
      run_end_.back() = i;
    }
    run_of_.push_back(starts ? static_cast<int>(authors.size()) - 1 : -1);
  }
  // The list's last run is never passed over.
  if (!authors.empty()) {
    authors.pop_back();
    run_end_.pop_back();
  }
  const int workers = std::max(threads - 1, 0);
  ahead_ = std::make_unique<AuthorLookahead>(MatchSieve::FromCurrentTree(), std::move(authors),
                                             workers, 4 * std::max(threads, 1));
}

int WalkAhead::SkipFrom(int at) {
  const int i = at + 1 - first_;
  if (i < 0 || i >= static_cast<int>(run_of_.size())) return -1;
  const int run = run_of_[static_cast<std::size_t>(i)];
  if (run < 0 || run >= static_cast<int>(run_end_.size())) return -1;
  return ahead_->MayHold(static_cast<std::size_t>(run)) ? -1 : run_end_[static_cast<std::size_t>(run)];
}

// ---- The runs searched ahead.

void JobFinds::Add(const FoundMatch& match) {
  const std::size_t size = match.citation.size() + match.full_citation.size() + match.text.size();
  if (pieces_.empty() || pieces_.back().capacity() - pieces_.back().size() < size) {
    pieces_.emplace_back();
    pieces_.back().reserve(std::max(kPiece, size));
  }
  std::string& piece = pieces_.back();
  records_.push_back(
      {static_cast<std::uint32_t>(pieces_.size() - 1), static_cast<std::uint32_t>(piece.size()),
       static_cast<std::int16_t>(match.block), static_cast<std::uint16_t>(match.offset),
       static_cast<std::uint16_t>(match.citation.size()),
       static_cast<std::uint16_t>(match.full_citation.size()),
       static_cast<std::uint32_t>(match.text.size())});
  piece.append(match.citation);
  piece.append(match.full_citation);
  piece.append(match.text);
}

std::size_t JobFinds::Bytes() const {
  std::size_t bytes = records_.capacity() * sizeof(Place);
  for (const std::string& piece : pieces_) bytes += piece.capacity();
  return bytes;
}

struct SearchAhead::Shared {
  Shared(std::vector<int> g, Search s, int d)
      : groups(std::move(g)),
        jobs(groups.size()),
        search(std::move(s)),
        state(jobs, kPending),
        finds(jobs),
        depth(static_cast<std::size_t>(std::max(d, 1))) {}

  static constexpr std::uint8_t kPending = 0;
  static constexpr std::uint8_t kTaken = 1;
  static constexpr std::uint8_t kDone = 2;
  // A worker takes this many jobs of one group at a time.
  static constexpr std::size_t kClaim = 4;
  // The bytes of the finds done and not yet taken may reach this.
  static constexpr std::size_t kHeldBudget = std::size_t{8} << 20;

  void Work() {
    // A fault on this thread comes back here as ThreadFault instead of
    // ending the process; the engine state it leaves is given up with the
    // thread's window.
    SetFaultsUnwind(true);
    std::unique_lock lock(mutex);
    while (!stop) {
      // The finds waiting for the walk are bounded: past the budget a
      // worker takes no further job until the walk has taken some.
      if (next >= jobs || next >= limit || held > kHeldBudget) {
        stalled = stalled || held > kHeldBudget;
        wake.wait(lock);
        continue;
      }
      const std::size_t first = next;
      while (next < limit && next - first < kClaim && groups[next] == groups[first]) {
        state[next++] = kTaken;
      }
      const std::size_t end = next;
      for (std::size_t job = first; job < end && !stop; ++job) {
        lock.unlock();
        JobFinds found;
        try {
          search(job, found, quit);
        } catch (const ThreadFault&) {
          found = JobFinds{};
          EndThreadWork();
        }
        if (quit.load(std::memory_order_relaxed)) found = JobFinds{};
        lock.lock();
        held += found.Bytes();
        finds[job] = std::move(found);
        state[job] = kDone;
        if (job == awaited) done.notify_one();
      }
    }
    lock.unlock();
    EndThreadWork();
    SetFaultsUnwind(false);
  }

  const std::vector<int> groups;
  const std::size_t jobs;
  const Search search;
  std::mutex mutex;
  std::condition_variable wake;  // more jobs may be taken, or stop
  std::condition_variable done;  // the awaited job's finds are in
  std::vector<std::uint8_t> state;
  std::vector<JobFinds> finds;
  std::size_t next = 0;            // the first job no worker has taken
  std::size_t limit = 0;           // the jobs before it may be taken
  std::size_t awaited = SIZE_MAX;  // the job the walk waits for
  const std::size_t depth;
  std::size_t held = 0;
  // A worker waits for the walk to take finds; the workers are woken
  // together once half the budget is free again, not one by one.
  bool stalled = false;
  bool stop = false;
  std::atomic<bool> quit{false};  // set with stop: a search under way gives up
  std::unique_ptr<plat::ThreadGroup> workers;
};

SearchAhead::SearchAhead(std::vector<int> groups, Search search, int workers, int depth)
    : shared_(std::make_unique<Shared>(std::move(groups), std::move(search), depth)) {
  shared_->limit = std::min(shared_->jobs, shared_->depth);
  if (workers > 0 && shared_->jobs > 0) {
    Shared* shared = shared_.get();
    shared_->workers =
        std::make_unique<plat::ThreadGroup>(workers, [shared](int) { shared->Work(); });
  }
}

SearchAhead::~SearchAhead() {
  {
    std::lock_guard lock(shared_->mutex);
    shared_->stop = true;
    shared_->quit = true;
  }
  shared_->wake.notify_all();
  shared_->workers.reset();
}

JobFinds SearchAhead::Take(std::size_t job) {
  Shared& s = *shared_;
  if (job >= s.jobs) return {};
  std::unique_lock lock(s.mutex);
  const std::size_t limit = std::min(s.jobs, std::max(s.limit, job + 1 + s.depth));
  const bool more = limit > s.limit;
  s.limit = limit;
  if (s.state[job] == Shared::kPending) {
    // No worker has begun it: the walk searches it itself, and no worker
    // takes it after.
    s.state[job] = Shared::kDone;
    s.next = std::max(s.next, job + 1);
    if (more) s.wake.notify_one();
    return {};
  }
  s.awaited = job;
  s.done.wait(lock, [&] { return s.state[job] == Shared::kDone; });
  s.awaited = SIZE_MAX;
  JobFinds taken = std::move(s.finds[job]);
  s.held -= std::min(s.held, taken.Bytes());
  if (s.stalled && s.held <= Shared::kHeldBudget / 2) {
    s.stalled = false;
    s.wake.notify_all();
  } else if (more && !s.stalled) {
    s.wake.notify_one();
  }
  return taken;
}

int WalkThreads() { return walk_threads > 0 ? walk_threads : plat::hardwareThreads(); }

void SetWalkThreads(int threads) { walk_threads = std::max(threads, 0); }
