#include "tlgbuild/synth.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "tlgbuild/betacode.h"
#include "tlgbuild/textfile.h"
#include "tlgbuild/wordindex.h"

namespace tlgbuild {
namespace {

// xoshiro256** seeded through splitmix64: fully specified, so that every
// platform makes the same corpus.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) {
    for (auto& s : state_) {
      seed += 0x9E3779B97F4A7C15ull;
      std::uint64_t z = seed;
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      s = z ^ (z >> 31);
    }
  }
  std::uint64_t Next() {
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
  }
  // 0 <= result < n
  std::uint32_t Below(std::uint32_t n) {
    return static_cast<std::uint32_t>(((Next() >> 32) * static_cast<std::uint64_t>(n)) >> 32);
  }
  int Range(int low, int high) { return low + static_cast<int>(Below(static_cast<std::uint32_t>(high - low + 1))); }
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
  bool Chance(double p) { return Unit() < p; }
  double LogNormal(double sigma) {
    // Box-Muller from two uniforms.
    const double u1 = std::max(Unit(), 1e-300);
    const double u2 = Unit();
    return std::exp(sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2));
  }

 private:
  static std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::uint64_t state_[4];
};

template <typename T>
const T& PickWeighted(Rng& rng, const std::vector<std::pair<T, int>>& table) {
  int total = 0;
  for (const auto& [v, w] : table) total += w;
  int r = static_cast<int>(rng.Below(static_cast<std::uint32_t>(total)));
  for (const auto& [v, w] : table) {
    if (r < w) return v;
    r -= w;
  }
  return table.back().first;
}

const std::vector<std::pair<std::string, int>> kOnsets = {
    {"B", 3}, {"G", 5}, {"D", 8}, {"Z", 1}, {"Q", 4}, {"K", 10}, {"L", 7}, {"M", 8}, {"N", 7},
    {"C", 1}, {"P", 10}, {"R", 4}, {"S", 6}, {"T", 12}, {"F", 4}, {"X", 3}, {"Y", 1},
    {"ST", 2}, {"TR", 2}, {"PR", 2}, {"KR", 1}, {"GR", 1}, {"DR", 1}, {"PL", 1}, {"KL", 1},
    {"SK", 1}, {"SP", 1}, {"FR", 1}, {"XR", 1}, {"QR", 1}, {"GN", 1}, {"PT", 1}, {"SQ", 1}};
const std::vector<std::pair<std::string, int>> kNuclei = {
    {"A", 14}, {"E", 12}, {"H", 6}, {"I", 9}, {"O", 14}, {"U", 3}, {"W", 5},
    {"AI", 3}, {"EI", 3}, {"OI", 3}, {"AU", 1}, {"EU", 1}, {"OU", 3}};
const std::vector<std::pair<std::string, int>> kMedialCodas = {
    {"", 40}, {"N", 4}, {"S", 3}, {"R", 2}, {"L", 1}, {"M", 1}, {"G", 1}};
const std::vector<std::pair<std::string, int>> kFinalCodas = {
    {"", 30}, {"S", 35}, {"N", 25}, {"R", 4}, {"C", 2}, {"Y", 1}};

bool LongNucleus(const std::string& n) { return n.size() == 2 || n == "H" || n == "W"; }

// One pseudo-Greek word in its word-list form.
std::string MakeWord(Rng& rng, int syllables) {
  struct Syllable {
    std::string onset, nucleus, coda;
  };
  std::vector<Syllable> sy(static_cast<std::size_t>(syllables));
  for (int i = 0; i < syllables; ++i) {
    Syllable& s = sy[static_cast<std::size_t>(i)];
    if (i > 0 || !rng.Chance(0.25)) s.onset = PickWeighted(rng, kOnsets);
    s.nucleus = PickWeighted(rng, kNuclei);
    s.coda = PickWeighted(rng, i + 1 == syllables ? kFinalCodas : kMedialCodas);
  }
  // The accent on one of the last three syllables, a circumflex only on a
  // long vowel of the last two.
  const int last = syllables - 1;
  const int accented = std::max(0, last - static_cast<int>(rng.Below(3)));
  const bool unaccented = syllables == 1 && rng.Chance(0.1);
  std::string accent = "/";
  if (LongNucleus(sy[static_cast<std::size_t>(accented)].nucleus) && accented >= last - 1 && rng.Chance(0.35)) {
    accent = "=";
  }
  std::string word;
  for (int i = 0; i < syllables; ++i) {
    const Syllable& s = sy[static_cast<std::size_t>(i)];
    word += s.onset;
    if (i == 0 && s.onset == "R") word += "(";
    word += s.nucleus;
    if (i == 0 && s.onset.empty()) word += (s.nucleus == "U" || rng.Chance(0.3)) ? "(" : ")";
    if (i == accented && !unaccented) word += accent;
    if (i == last && s.coda.empty() && (s.nucleus == "A" || s.nucleus == "H" || s.nucleus == "W") &&
        rng.Chance(0.15)) {
      word += "|";
    }
    word += s.coda;
  }
  return MassageWord(word);
}

// True when the word's acute stands on its last syllable: in running text
// it becomes a grave before another word.
bool OxytoneAt(const std::string& word, std::size_t& at) {
  at = word.find('/');
  if (at == std::string::npos) return false;
  for (std::size_t i = at + 1; i < word.size(); ++i) {
    switch (word[i]) {
      case 'A': case 'E': case 'H': case 'I': case 'O': case 'U': case 'W':
        return false;
      default:
        break;
    }
  }
  return true;
}

std::string LatinName(Rng& rng, int min_syllables, int max_syllables) {
  static const char* const kParts[] = {"ar", "che", "mo", "ni", "the", "sto", "ly", "ca", "phi",
                                       "lo", "de", "me", "tri", "os", "pha", "ne", "xe", "ba",
                                       "gor", "ti", "ra", "pe", "thu", "cle", "mna", "si", "do"};
  static const char* const kEnds[] = {"us", "es", "as", "on", "ides", "ion", "ia", "a", "is"};
  std::string name;
  const int n = rng.Range(min_syllables, max_syllables);
  for (int i = 0; i < n; ++i) name += kParts[rng.Below(std::size(kParts))];
  name += kEnds[rng.Below(std::size(kEnds))];
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

struct WorkPlan {
  int number = 0;
  int lines = 0;
  int depth = 2;
  bool stephanus = false;
};

struct AuthorPlan {
  int number = 0;
  std::string name;
  std::vector<WorkPlan> works;
};

std::vector<AuthorPlan> PlanCorpus(const SynthOptions& o, Rng& rng) {
  const int authors = std::clamp(o.authors, 1, kMaxAuthors);
  const int cap = std::min(kMaxWorksPerAuthor, std::max(120, (o.works + authors - 1) / authors));
  const int works = std::clamp(o.works > 0 ? o.works : 3 * authors, authors,
                               std::min(kSerialCount, authors * cap));
  std::vector<double> weight(static_cast<std::size_t>(authors));
  for (double& w : weight) w = rng.LogNormal(1.0);
  std::vector<int> count(static_cast<std::size_t>(authors), 1);
  double total = 0;
  for (const double w : weight) total += w;
  for (int left = works - authors; left > 0;) {
    double r = rng.Unit() * total;
    std::size_t i = 0;
    while (i + 1 < weight.size() && r >= weight[i]) r -= weight[i++];
    if (count[i] < cap) {
      ++count[i];
      --left;
    }
  }
  std::unordered_set<std::string> names;
  std::vector<AuthorPlan> plan(static_cast<std::size_t>(authors));
  for (int a = 0; a < authors; ++a) {
    AuthorPlan& ap = plan[static_cast<std::size_t>(a)];
    ap.number = 1 + static_cast<int>(static_cast<long long>(a) * 9200 / authors);
    do {
      ap.name = LatinName(rng, 1, 3);
    } while (!names.insert(ap.name).second);
    int number = 0;
    for (int w = 0; w < count[static_cast<std::size_t>(a)]; ++w) {
      WorkPlan wp;
      // At most 403 works with steps of at most 2 stay below 1024.
      number += rng.Chance(0.85) ? 1 : 2;
      wp.number = number;
      const double mean = std::max(5, o.mean_lines);
      // A log-normal of sigma 1 has the mean e^0.5 times its median.
      wp.lines = std::clamp(static_cast<int>(mean / 1.6487 * rng.LogNormal(1.0)), 5, 30000);
      const int d = static_cast<int>(rng.Below(100));
      wp.depth = d < 15 ? 1 : d < 60 ? 2 : d < 85 ? 3 : d < 95 ? 4 : 5;
      wp.stephanus = wp.depth == 2 && rng.Chance(0.2);
      ap.works.push_back(wp);
    }
  }
  return plan;
}

struct Vocabulary {
  std::vector<std::string> words;  // in rank order
  std::vector<double> cdf;         // cumulative probability by rank
};

double ZipfWeight(std::size_t rank) { return 1.0 / std::pow(static_cast<double>(rank) + 2.7, 1.05); }

std::vector<std::string> MakeWords(Rng& rng, std::size_t count) {
  std::vector<std::string> words;
  words.reserve(count);
  std::unordered_set<std::string> seen;
  seen.reserve(count * 2);
  while (words.size() < count) {
    const std::size_t r = words.size();
    int syllables = r < 40 ? 1 : r < 800 ? rng.Range(1, 2) : r < 8000 ? rng.Range(2, 3) : rng.Range(2, 5);
    std::string w = MakeWord(rng, syllables);
    if (w.size() > kMaxWordLength || WordPairValue(w) >= 701) continue;
    if (seen.insert(w).second) words.push_back(std::move(w));
  }
  return words;
}

// The number of word-list blocks that the first `v` words of `words` would
// fill, with the frequencies that `tokens` words of text give them.
std::uint32_t ListBlocks(const std::vector<std::string>& words, const std::vector<std::uint32_t>& sorted,
                         std::size_t v, double tokens) {
  double norm = 0;
  for (std::size_t r = 0; r < v; ++r) norm += ZipfWeight(r);
  std::uint32_t blocks = 1;
  std::size_t used = 0;
  for (const std::uint32_t r : sorted) {
    if (r >= v) continue;
    const double f = tokens * ZipfWeight(r) / norm + 1;
    const std::size_t freq_bytes = f < 128 ? 1 : f < 16384 ? 2 : f < 2097152 ? 3 : 4;
    const std::size_t record = freq_bytes + words[r].size();
    if (used > 0 && used + record + 2 > kBlockSize) {
      ++blocks;
      used = 0;
    }
    used += record;
  }
  return blocks;
}

Vocabulary MakeVocabulary(Rng& rng, const SynthOptions& o, double tokens) {
  Vocabulary v;
  if (o.vocabulary > 0) {
    v.words = MakeWords(rng, o.vocabulary);
  } else {
    // Enough forms to fill the word list: find the count whose list takes
    // 1200 of its 1204 blocks (the rest is room for the frequencies that the
    // drawn text gives, which differ a little from the expected ones).
    constexpr std::uint32_t kTarget = 1200;
    std::vector<std::string> pool = MakeWords(rng, 1300000);
    std::vector<std::string> keys(pool.size());
    std::vector<std::uint32_t> sorted(pool.size());
    for (std::size_t i = 0; i < pool.size(); ++i) {
      keys[i] = WordSortKey(pool[i]);
      sorted[i] = static_cast<std::uint32_t>(i);
    }
    std::sort(sorted.begin(), sorted.end(), [&](std::uint32_t a, std::uint32_t b) { return keys[a] < keys[b]; });
    std::size_t low = 1;
    std::size_t high = pool.size();
    while (low < high) {
      const std::size_t mid = (low + high + 1) / 2;
      if (ListBlocks(pool, sorted, mid, tokens) <= kTarget) {
        low = mid;
      } else {
        high = mid - 1;
      }
    }
    pool.resize(low);
    v.words = std::move(pool);
  }
  v.cdf.resize(v.words.size());
  double sum = 0;
  for (std::size_t r = 0; r < v.words.size(); ++r) v.cdf[r] = (sum += ZipfWeight(r));
  for (double& c : v.cdf) c /= sum;
  return v;
}

// Draws the words of the text: mostly by frequency, and every so many words
// the next form that may not have been drawn yet, so that every form of the
// vocabulary occurs.
class WordDrawer {
 public:
  WordDrawer(const Vocabulary& v, double tokens)
      : v_(v), cover_every_(std::max<std::uint64_t>(1, static_cast<std::uint64_t>(tokens / static_cast<double>(v.words.size()) / 1.05))) {}
  const std::string& Draw(Rng& rng) {
    if (++drawn_ % cover_every_ == 0 && next_cover_ < v_.words.size()) return v_.words[next_cover_++];
    const double u = rng.Unit();
    const auto it = std::upper_bound(v_.cdf.begin(), v_.cdf.end(), u);
    const std::size_t r = std::min<std::size_t>(static_cast<std::size_t>(it - v_.cdf.begin()), v_.words.size() - 1);
    return v_.words[r];
  }
  // Forms never drawn yet, for the last work.
  bool Uncovered() const { return next_cover_ < v_.words.size(); }
  const std::string& NextUncovered() { return v_.words[next_cover_++]; }

 private:
  const Vocabulary& v_;
  std::uint64_t cover_every_;
  std::uint64_t drawn_ = 0;
  std::size_t next_cover_ = 0;
};

class LineMaker {
 public:
  LineMaker(Rng& rng, WordDrawer& drawer) : rng_(rng), drawer_(drawer) {}

  std::string Line(bool prose, bool last_line_of_work) {
    const int words = prose ? rng_.Range(8, 13) : rng_.Range(6, 10);
    std::string line;
    for (int i = 0; i < words || (last_line_of_work && drawer_.Uncovered() && line.size() < 200); ++i) {
      const bool extra = i >= words;
      const std::string& form = extra ? drawer_.NextUncovered() : drawer_.Draw(rng_);
      if (!line.empty()) line += ' ';
      std::string w = sentence_start_ ? Capitalize(form) : form;
      sentence_start_ = false;
      char punct = 0;
      if (--until_stop_ <= 0) {
        const std::uint32_t p = rng_.Below(10);
        punct = p < 6 ? '.' : p < 9 ? ':' : ';';
        until_stop_ = rng_.Range(5, 25);
        sentence_start_ = true;
      } else if (rng_.Chance(0.08)) {
        punct = ',';
      }
      std::size_t at = 0;
      if (punct == 0 && OxytoneAt(w, at)) w[at] = '\\';
      line += w;
      if (punct != 0) line += punct;
    }
    return line;
  }

 private:
  Rng& rng_;
  WordDrawer& drawer_;
  bool sentence_start_ = true;
  int until_stop_ = 10;
};

// Citation values that go up line by line, each level running over a
// number of units of the level below.
class CitationCounter {
 public:
  CitationCounter(Rng& rng, int depth, bool stephanus) : rng_(rng), depth_(depth), stephanus_(stephanus) {
    values_.assign(static_cast<std::size_t>(depth), 1);
    used_.assign(static_cast<std::size_t>(depth), 1);
    limits_.resize(static_cast<std::size_t>(depth));
    for (int i = 0; i < depth; ++i) limits_[static_cast<std::size_t>(i)] = Limit(i);
    if (stephanus_) {
      values_[0] = rng_.Range(1, 400);
      letter_ = static_cast<char>('a' + rng_.Range(0, 4));
    }
  }

  std::string Current() const {
    std::string s;
    for (int i = 0; i < depth_; ++i) {
      if (i > 0) s += '.';
      s += std::to_string(values_[static_cast<std::size_t>(i)]);
      if (stephanus_ && i == 0) s += letter_;
    }
    return s;
  }

  void Next() {
    int k = depth_ - 1;
    Bump(k);
    while (k > 0 && used_[static_cast<std::size_t>(k)] > limits_[static_cast<std::size_t>(k)]) {
      values_[static_cast<std::size_t>(k)] = 1;
      used_[static_cast<std::size_t>(k)] = 1;
      limits_[static_cast<std::size_t>(k)] = Limit(k);
      --k;
      Bump(k);
    }
  }

 private:
  void Bump(int k) {
    ++used_[static_cast<std::size_t>(k)];
    if (stephanus_ && k == 0) {
      if (letter_ == 'e') {
        letter_ = 'a';
        ++values_[0];
      } else {
        ++letter_;
      }
    } else {
      ++values_[static_cast<std::size_t>(k)];
    }
  }
  int Limit(int level) {
    if (level == 0) return 1 << 30;
    if (level == depth_ - 1) return depth_ == 2 ? (stephanus_ ? rng_.Range(6, 14) : rng_.Range(60, 900)) : rng_.Range(5, 40);
    return rng_.Range(2, 30);
  }

  Rng& rng_;
  int depth_;
  bool stephanus_;
  std::vector<int> values_, used_, limits_;
  char letter_ = 'a';
};

const std::vector<std::vector<std::string>> kLevelNames = {
    {"line"},
    {"book", "line"},
    {"chapter", "section", "line"},
    {"book", "chapter", "section", "line"},
    {"part", "book", "chapter", "section", "line"}};

}  // namespace

SynthOptions FullSizeOptions(std::uint64_t seed) {
  SynthOptions o;
  o.seed = seed;
  o.authors = 820;
  o.works = kSerialCount;
  o.mean_lines = 1060;
  o.vocabulary = 0;
  return o;
}

BuildReport BuildSyntheticCorpus(const SynthOptions& options, const std::filesystem::path& out_dir) {
  Rng plan_rng(options.seed);
  const std::vector<AuthorPlan> plan = PlanCorpus(options, plan_rng);
  double lines = 0;
  for (const AuthorPlan& a : plan) {
    for (const WorkPlan& w : a.works) lines += w.lines;
  }
  const double tokens = lines * 9.0;
  Rng word_rng(options.seed ^ 0x5A5A5A5A5A5A5A5Aull);
  const Vocabulary vocabulary = MakeVocabulary(word_rng, options, tokens);

  Rng text_rng(options.seed * 31 + 7);
  WordDrawer drawer(vocabulary, tokens);
  LineMaker maker(text_rng, drawer);
  CorpusWriter writer(out_dir, options.build);
  for (std::size_t ai = 0; ai < plan.size(); ++ai) {
    const AuthorPlan& ap = plan[ai];
    SourceAuthor author;
    author.number = ap.number;
    author.name = ap.name;
    author.canon = {ap.name + " Synth.", "  A synthetic author of the benchmark corpus."};
    for (std::size_t wi = 0; wi < ap.works.size(); ++wi) {
      const WorkPlan& wp = ap.works[wi];
      SourceWork work;
      work.number = wp.number;
      work.title = LatinName(text_rng, 1, 2) + " " + LatinName(text_rng, 2, 3);
      work.levels = kLevelNames[static_cast<std::size_t>(wp.depth - 1)];
      if (wp.stephanus) work.levels = {"page", "line"};
      work.canon = {work.title, "  " + std::to_string(wp.lines) + " lines, cited by " +
                                    std::to_string(wp.depth) + " levels."};
      const bool last_work = ai + 1 == plan.size() && wi + 1 == ap.works.size();
      CitationCounter cit(text_rng, wp.depth, wp.stephanus);
      work.lines.reserve(static_cast<std::size_t>(wp.lines));
      for (int l = 0; l < wp.lines; ++l) {
        if (l > 0) cit.Next();
        const bool last_line = last_work && l + 1 == wp.lines;
        work.lines.push_back(SourceLine{cit.Current(), maker.Line(wp.depth >= 3, last_line), {}});
      }
      author.works.push_back(std::move(work));
    }
    writer.AddAuthor(author);
  }
  return writer.Finish();
}

}  // namespace tlgbuild
