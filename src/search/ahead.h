// AHEAD: the look-ahead of a walk over works. A sieve tells from the raw
// bytes of a text whether the current expression can match in it at all,
// and worker threads ask it of the text files of the authors after the one
// the walk stands on, so that the walk passes over an author whose file
// holds no candidate without opening its works. The walk still decides:
// the sieve only ever answers "no" where the search of the work would find
// nothing, and the walk itself opens, searches and hands over every match
// in list order.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/ptree.h"

// A necessary condition of a match of an expression tree: for every pattern
// the longest run of its characters (those not in the ignore set) that every
// occurrence of it holds in order, with only ignore-set characters between;
// the tree's operators combine the answers (& both, % either, ~ its left).
// Built on the walk's thread, then asked from any thread.
class MatchSieve {
 public:
  // The current parse tree under the current ignore set.
  static MatchSieve FromCurrentTree();
  MatchSieve(const TREENODE* tree, const char* ignore_set);

  // False only when no occurrence of the expression can lie in the bytes
  // [text, text + size), which begin at the start of a block of the text
  // file (the work search takes every block alone).
  bool MayHold(const std::uint8_t* text, std::size_t size) const;
  // False only when the author's text file holds no block in which the
  // expression can match. True when the file cannot be opened or read, so
  // that the walk opens the author and reports it as it always has.
  bool AuthorMayHold(int author) const;
  // The same, reading into `piece` (made as large as a piece needs), so
  // that a worker keeps one buffer for every author it reads; when
  // `give_up` becomes true between two pieces the answer is true at once.
  bool AuthorMayHold(int author, std::vector<std::uint8_t>& piece,
                     const std::atomic<bool>* give_up = nullptr) const;

 private:
  struct Node {
    char oper = 0;         // '&', '%', '~', or 0 for a pattern
    bool anything = true;  // a pattern the sieve cannot judge (a wildcard)
    std::string run;       // a pattern's characters every occurrence holds
    // A whole-word pattern: a letter just before the run (when it begins
    // with the pattern's first letter) or just after it (unless the word is
    // elided) rules the occurrence out, as the work search's word test does.
    bool word_start = false;
    bool word_end = false;
    int left = -1;
    int right = -1;
  };
  int Add(const TREENODE* node);
  bool Holds(int node, const std::uint8_t* text, std::size_t size) const;
  bool RunIn(const Node& n, const std::uint8_t* text, std::size_t size) const;

  std::vector<Node> nodes_;
  int root_ = -1;
  std::vector<bool> ignored_;
};

// Looks ahead of a walk over the runs of authors of a list: workers ask the
// sieve about the authors at most `depth` runs after the one the walk last
// asked about, each author's file read in pieces of whole blocks. The answer
// of each author is the sieve's whoever finds it: the walk's thread finds it
// itself when no worker has taken it yet, and waits at most for the one
// file a worker is reading.
class AuthorLookahead {
 public:
  // authors: the author of each run, in the order the walk meets them;
  // workers: threads besides the walk's (0: the walk asks alone).
  AuthorLookahead(MatchSieve sieve, std::vector<int> authors, int workers, int depth);
  ~AuthorLookahead();
  AuthorLookahead(const AuthorLookahead&) = delete;
  AuthorLookahead& operator=(const AuthorLookahead&) = delete;

  // Whether run `run`'s author may hold a match; the workers move on to
  // the runs after it.
  bool MayHold(std::size_t run);

 private:
  struct Shared;
  std::unique_ptr<Shared> shared_;
};

// The look-ahead of a walk over the current author/work list from entry
// `from` on, under the current tree: the runs of authors that begin after
// that entry, the list's last run excepted (the walk ends on it as it
// always has), asked of `threads` - 1 workers besides the walk's thread.
class WalkAhead {
 public:
  WalkAhead(int from, int threads);
  // When entry at + 1 begins one of those runs and its author's file holds
  // no candidate: the run's last entry, to which the walk may pass without
  // opening the author. Else -1.
  int SkipFrom(int at);

 private:
  int first_ = 0;                // the entry after `from`
  std::vector<int> run_of_;      // for each entry from first_ on: its run's number, or -1
  std::vector<int> run_end_;     // the last entry of each run
  std::unique_ptr<AuthorLookahead> ahead_;
};

// One match as a worker hands it over: where it stands in the author's
// text file (the block that holds its first character and the character's
// offset there), the citation as the Cit. entry takes it, every level of
// the citation, and the text of its line.
struct FoundMatch {
  int block = 0;
  int offset = 0;
  std::string_view citation;
  std::string_view full_citation;
  std::string_view text;
};

// What a worker found in one job of a walk: its matches in the order the
// walk meets them. Their texts are kept in pieces of 16 KB, apart from
// their places and lengths, so that a job's matches take little more
// memory than their bytes (a string that doubled as it grew would take up
// to twice as much, and a larger piece is mostly empty for a work with a
// few hundred matches, counted whole against the walk's budget) and the
// walk reads a text only when it asks for it. A
// job not searched (the worker met a fault, or was told to stop, or no
// worker had taken it yet) is the walk's to search.
class JobFinds {
 public:
  bool searched = false;

  // Keeps a copy of the match's texts.
  void Add(const FoundMatch& match);
  std::size_t size() const { return records_.size(); }
  // Match i; its texts hold while the finds live.
  FoundMatch Record(std::size_t i) const {
    const Place& p = records_[i];
    const char* at = pieces_[p.piece].data() + p.begin;
    FoundMatch m;
    m.block = p.block;
    m.offset = p.offset;
    m.citation = std::string_view(at, p.citation);
    m.full_citation = std::string_view(at + p.citation, p.full_citation);
    m.text = std::string_view(at + p.citation + p.full_citation, p.text);
    return m;
  }
  // The memory the matches take.
  std::size_t Bytes() const;

 private:
  static constexpr std::size_t kPiece = std::size_t{16} << 10;
  struct Place {
    std::uint32_t piece;
    std::uint32_t begin;
    std::int16_t block;  // the text file's blocks are numbered to 0x7FFF
    std::uint16_t offset;
    std::uint16_t citation;
    std::uint16_t full_citation;
    std::uint32_t text;
  };
  std::vector<std::string> pieces_;
  std::vector<Place> records_;
};

// Searches the jobs of a walk (its works) on worker threads ahead of the
// walk, at most `depth` jobs after the one the walk last took, and hands
// each job's finds over in job order. The jobs of one group (the works of
// one author) are taken a few at a time by one worker, in order, so that
// it opens the group's files once for them. `search` runs on a worker with
// that thread's own engine state; it fills the finds and sets `searched`,
// and looks at `quit` between matches: once it is true the finds are
// thrown away. A fault in it (ThreadFault) gives the job back to the walk.
// The finds done and not yet taken are bounded (8 MB, and a job's own may
// pass it): past that the workers wait for the walk.
class SearchAhead {
 public:
  using Search =
      std::function<void(std::size_t job, JobFinds& finds, const std::atomic<bool>& quit)>;
  // groups: the group of each job, in job order; workers: threads besides
  // the walk's.
  SearchAhead(std::vector<int> groups, Search search, int workers, int depth);
  ~SearchAhead();
  SearchAhead(const SearchAhead&) = delete;
  SearchAhead& operator=(const SearchAhead&) = delete;

  // The finds of job `job` (jobs are taken in rising order), waiting for
  // the worker that is searching it; the workers move on to the jobs after
  // it. A job no worker has begun is not waited for: it comes back not
  // searched, and no worker takes it after.
  JobFinds Take(std::size_t job);

 private:
  struct Shared;
  std::unique_ptr<Shared> shared_;
};

// The number of threads a walk uses: the machine's
// (plat::hardwareThreads()) unless set; 1 is the walk on its own thread
// alone, without look-ahead. The look-ahead over authors counts the walk's
// own thread among them; the rows of a walk are searched by as many
// workers beside it, but no more than the machine's cores less one.
int WalkThreads();
// Sets it; 0 goes back to the machine's number.
void SetWalkThreads(int threads);
