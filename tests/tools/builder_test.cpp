// The builder's output read back by the independent checker, and the
// source faults it refuses.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "corpus_check.h"
#include "tlgbuild/fixture.h"
#include "tlgbuild/source.h"
#include "tlgbuild/wordindex.h"
#include "tlgbuild/writer.h"

namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;
using tlgbuild::BuildError;
using tlgbuild::SourceAuthor;
using tlgbuild::SourceLine;
using tlgbuild::SourceWork;
using tlgbuild::TempCorpus;

constexpr char kSmall[] =
    "author 7 Testus\n"
    "author-canon Testus Grammaticus\n"
    "work 1 Prima\n"
    "level line\n"
    "canon Prima\n"
    "canon   the first work\n"
    "1\t*)EN A)RXH=| H)=N O( LO/GOS,\n"
    "2\tKAI\\ O( LO/GOS H)=N PRO\\S TO\\N QEO/N,\n"
    "3\tKAI\\ QEO\\S H)=N O( LO/GOS.\n"
    "work 2 Secunda\n"
    "level book\n"
    "level line\n"
    "1.1\tLO/GOS\n"
    "1.2\tKAI\\ E)/RGON\n"
    "# a second author in the same file is not allowed; it has its own\n";

constexpr char kOther[] =
    "author 3 Alius\n"
    "work 1 Tertia\n"
    "level line\n"
    "1\tO( LO/GOS\n";

tlgbuild::Corpus SmallCorpus() {
  tlgbuild::Corpus c;
  tlgbuild::ParseSource(kSmall, "small.txt", c);
  tlgbuild::ParseSource(kOther, "other.txt", c);
  return c;
}

const char* const kWords[] = {"LO/GOS", "KAI\\", "E)/RGON", "*)EN", "A)RXH=|", "TH=S", "O(",
                              "QEO/S,", "PRO\\S", "TO\\N", "OU)K", "A)LL'", "*(H", "GA\\R", "DE\\."};

std::string Text(std::size_t i, std::size_t words) {
  std::string t;
  for (std::size_t k = 0; k < words; ++k) {
    if (k > 0) t += ' ';
    t += kWords[(i * 7 + k * 3) % std::size(kWords)];
  }
  return t;
}

SourceWork Work(int number, std::vector<std::string> levels, const std::vector<std::string>& cits,
                std::size_t words_per_line = 8) {
  SourceWork w;
  w.number = number;
  w.title = "Opus " + std::to_string(number);
  w.levels = std::move(levels);
  w.canon = {w.title, "  cited by " + std::to_string(w.levels.size()) + " levels"};
  for (std::size_t i = 0; i < cits.size(); ++i) w.lines.push_back({cits[i], Text(i, words_per_line), ""});
  return w;
}

std::vector<std::string> Range(const std::string& prefix, int from, int to, const std::string& suffix = "") {
  std::vector<std::string> v;
  for (int i = from; i <= to; ++i) v.push_back(prefix + std::to_string(i) + suffix);
  return v;
}

void Append(std::vector<std::string>& to, const std::vector<std::string>& from) {
  to.insert(to.end(), from.begin(), from.end());
}

// Works of every depth, values with letters and strings, numbers of every
// size, short works sharing blocks and a long work over many blocks.
tlgbuild::Corpus VarietyCorpus() {
  tlgbuild::Corpus c;
  SourceAuthor a;
  a.number = 5;
  a.name = "&1Varius& Scriptor";
  a.canon = {"Varius Scriptor", "  of many works"};
  std::vector<std::string> lines = Range("", 1, 300);
  Append(lines, Range("", 16370, 16400));
  a.works.push_back(Work(1, {"line"}, lines));
  std::vector<std::string> steph;
  for (int page : {17, 18, 19, 20, 21, 22, 327, 328, 329, 330}) {
    for (char letter = 'a'; letter <= 'e'; ++letter) {
      Append(steph, Range(std::to_string(page) + letter + ".", 1, 9));
    }
  }
  a.works.push_back(Work(2, {"Stephanus page", "line"}, steph));
  std::vector<std::string> deep;
  for (int ch = 1; ch <= 3; ++ch) {
    for (int sec = 1; sec <= 4; ++sec) Append(deep, Range(std::to_string(ch) + "." + std::to_string(sec) + ".", 1, 5));
  }
  a.works.push_back(Work(3, {"chapter", "section", "line"}, deep));
  a.works.push_back(Work(4, {"book", "chapter", "section", "line"},
                         {"1.1.1.1", "1.1.1.2", "1.1.2.1", "1.2.1.1", "2.1.1.1", "2.1.1.2"}));
  a.works.push_back(Work(6, {"part", "book", "chapter", "section", "line"},
                         {"1.1.1.1.1", "1.1.1.1.2", "1.1.1.2.1", "1.2.1.1.1", "2.1.1.1.1"}));
  std::vector<std::string> bis = {"1.1", "1.2", "1.2bis", "1.3", "1.3a", "1.4", "2.1"};
  a.works.push_back(Work(7, {"book", "line"}, bis));
  std::vector<std::string> odd;
  for (int i = 1; i < 60; i += 2) odd.push_back(std::to_string(i));
  a.works.push_back(Work(8, {"line"}, odd));
  c.authors.push_back(a);

  SourceAuthor b;
  b.number = 2001;
  b.name = "Longus";
  std::vector<std::string> books;
  for (int book = 1; book <= 4; ++book) Append(books, Range(std::to_string(book) + ".", 1, 400));
  b.works.push_back(Work(1, {"book", "line"}, books, 10));
  b.works.push_back(Work(2, {"line"}, Range("", 1, 3)));
  c.authors.push_back(b);
  return c;
}

TEST(Builder, WritesEveryFileInTheSizesTheReadersNeed) {
  const TempCorpus corpus(SmallCorpus());
  const auto size = [&](const char* name) { return std::filesystem::file_size(corpus.file(name)); };
  EXPECT_EQ(size("AUTHTAB.DIR"), 26624u);
  EXPECT_EQ(size("TLGAWLST.INX"), 4778u * 3);
  EXPECT_EQ(size("TLGWLIST.INX"), 1204u * 8192);
  EXPECT_EQ(size("TLGWLINX.INX"), 701u);
  EXPECT_EQ(size("TLGWCINX.INX"), 6144u);
  EXPECT_EQ(size("DOCCAN1.IDT"), 2048u);
  EXPECT_EQ(size("TLG0007.TXT") % 8192, 0u);
  EXPECT_EQ(size("DOCCAN1.TXT") % 8192, 0u);

  // The author/work list: author 3 first, then author 7's two works, then
  // unused slots of author 0, work 0.
  const check::Bytes aw = check::ReadFile(corpus.file("TLGAWLST.INX"));
  const check::Bytes expected_head = {0x00, 0x0C, 0x01, 0x00, 0x1C, 0x01, 0x00, 0x1C, 0x02, 0, 0, 0};
  EXPECT_EQ(check::Bytes(aw.begin(), aw.begin() + 12), expected_head);
  EXPECT_EQ(aw.back(), 0);

  // The author table: an 8-byte name field, the name, 0xFF; *END last.
  const check::Bytes at = check::ReadFile(corpus.file("AUTHTAB.DIR"));
  const std::string head(at.begin(), at.begin() + 13);
  EXPECT_EQ(head, "TLG0003 Alius");
  EXPECT_EQ(at[13], 0xFF);
  const std::string table(at.begin(), at.end());
  EXPECT_NE(table.find("TLG0007 Testus\xFF*END    \xFF"), std::string::npos);

  const check::Report r = check::CheckCorpus(corpus.dir(), nullptr);
  EXPECT_THAT(r.problems, IsEmpty());
}

TEST(Builder, EveryLineDecodesToItsSourceAndIsFoundByItsCitation) {
  const tlgbuild::Corpus source = VarietyCorpus();
  const TempCorpus corpus(source);
  const check::Report r = check::CheckCorpus(corpus.dir(), &source);
  EXPECT_THAT(r.problems, IsEmpty());
  EXPECT_GT(r.blocks_by_author.at(2001), 3u);

  // Short works start inside the block where the work before them ends.
  const auto& blocks = r.work_blocks;
  EXPECT_EQ(blocks.at({5, 3}).first, blocks.at({5, 2}).second);
  EXPECT_EQ(blocks.at({5, 4}).first, blocks.at({5, 3}).second);
  EXPECT_EQ(blocks.at({2001, 2}).first, blocks.at({2001, 1}).second);
  EXPECT_EQ(corpus.report().layout.size(), 9u);
}

TEST(Builder, AnOrdinaryCorpusCarriesEveryIdByteAndCountForm) {
  const tlgbuild::Corpus source = VarietyCorpus();
  const TempCorpus corpus(source);
  const check::Report r = check::CheckCorpus(corpus.dir(), &source);
  ASSERT_THAT(r.problems, IsEmpty());
  std::vector<std::string> missing;
  for (int right = 0; right < 16; ++right) {
    bool lower = false;
    for (int left = 8; left <= 14; ++left) lower = lower || r.seen.id_bytes.count({left, right}) > 0;
    if (!lower) missing.push_back("right nibble " + std::to_string(right));
  }
  for (int left = 8; left <= 14; ++left) {
    bool any = false;
    for (int right = 0; right < 16; ++right) any = any || r.seen.id_bytes.count({left, right}) > 0;
    if (!any) missing.push_back("left nibble " + std::to_string(left));
  }
  if (r.seen.id_bytes.count({15, 14}) == 0) missing.push_back("end of block");
  for (const char* form : {"item1", "item2", "small", "count1", "count15", "count16", "len1", "len2"}) {
    if (r.seen.counts.count(form) == 0) missing.push_back(form);
  }
  EXPECT_THAT(missing, IsEmpty());
}

TEST(Builder, ShortestFormsOnlyWhenVarietyIsOff) {
  tlgbuild::BuildOptions plain;
  plain.variety_period = 0;
  const tlgbuild::Corpus source = VarietyCorpus();
  const TempCorpus corpus(source, plain);
  const check::Report r = check::CheckCorpus(corpus.dir(), &source);
  EXPECT_THAT(r.problems, IsEmpty());
  // No number below 128 takes the 14-bit forms, no small count a wide form.
  EXPECT_EQ(r.seen.id_bytes.count({8, 13}), 0u);
  EXPECT_EQ(r.seen.id_bytes.count({9, 13}), 0u);
  for (const char* form : {"item2", "count16", "len2"}) EXPECT_EQ(r.seen.counts.count(form), 0u) << form;
  const TempCorpus varied(source);
  EXPECT_LT(std::filesystem::file_size(corpus.file("TLG0005.IDT")), std::filesystem::file_size(varied.file("TLG0005.IDT")));
}

TEST(Builder, WordListHoldsNormalFormsWithFrequenciesAndCountsPerWork) {
  const TempCorpus corpus(SmallCorpus());
  std::vector<std::string> problems;
  const auto words = check::ReadWordList(check::ReadFile(corpus.file("TLGWLIST.INX")), problems);
  ASSERT_THAT(problems, IsEmpty());
  std::vector<std::string> texts;
  for (const auto& w : words) texts.push_back(w.text);
  const std::vector<std::string> expected = {"A)RXH=|", "E)N", "E)/RGON", "H)=N", "QEO/N", "QEO/S",
                                             "KAI/", "LO/GOS", "O(", "PRO/S", "TO/N"};
  EXPECT_EQ(texts, expected);

  const check::Bytes counts = check::ReadFile(corpus.file("TLGWCNTS.INX"));
  const check::Bytes cinx = check::ReadFile(corpus.file("TLGWCINX.INX"));
  auto find = [&](const std::string& text) {
    for (const auto& w : words) {
      if (w.text == text) return w;
    }
    ADD_FAILURE() << text;
    return check::Word{};
  };
  using Items = std::vector<std::pair<int, std::uint32_t>>;
  // Serial numbers: 1 is work 3.1, 2 is 7.1, 3 is 7.2.
  EXPECT_EQ(find("LO/GOS").frequency, 5u);
  EXPECT_EQ(check::WordCounts(counts, cinx, find("LO/GOS"), nullptr), (Items{{1, 1}, {2, 3}, {3, 1}}));
  EXPECT_EQ(check::WordCounts(counts, cinx, find("KAI/"), nullptr), (Items{{2, 2}, {3, 1}}));
  EXPECT_EQ(check::WordCounts(counts, cinx, find("O("), nullptr), (Items{{1, 1}, {2, 3}}));
  EXPECT_EQ(find("E)/RGON").ordinal, 3);
}

TEST(Builder, LargeCountsTakeTheWideFormsAndAddUpToTheFrequency) {
  // KAI/ 70000 times in one work: more than a 16-bit counter, so it goes
  // as two items; DE/ 40000 times (the 16-bit form), TE 200 (15-bit form).
  SourceAuthor a;
  a.number = 1;
  a.name = "Multus";
  SourceWork w;
  w.number = 1;
  w.title = "Repetitio";
  w.levels = {"line"};
  auto add = [&](const std::string& word, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
      text += (text.empty() ? "" : " ") + word;
      if (text.size() > 240 || i + 1 == count) {
        w.lines.push_back({std::to_string(w.lines.size() + 1), text, ""});
        text.clear();
      }
    }
  };
  add("KAI/", 70000);
  add("DE/", 40000);
  add("TE", 200);
  a.works.push_back(w);
  tlgbuild::Corpus source;
  source.authors.push_back(a);
  tlgbuild::BuildOptions plain;
  plain.variety_period = 0;
  const TempCorpus corpus(source, plain);
  const check::Report r = check::CheckCorpus(corpus.dir(), &source);
  EXPECT_THAT(r.problems, IsEmpty());
  EXPECT_EQ(r.seen.counts.count("count16"), 1u);
  EXPECT_EQ(r.seen.counts.count("count15"), 1u);
  std::vector<std::string> problems;
  const auto words = check::ReadWordList(check::ReadFile(corpus.file("TLGWLIST.INX")), problems);
  ASSERT_EQ(words.size(), 3u);  // DE/, KAI/, TE in the letter order
  const auto items = check::WordCounts(check::ReadFile(corpus.file("TLGWCNTS.INX")),
                                       check::ReadFile(corpus.file("TLGWCINX.INX")), words[1], nullptr);
  EXPECT_EQ(words[1].text, "KAI/");
  EXPECT_EQ(words[1].frequency, 70000u);
  EXPECT_EQ(items, (std::vector<std::pair<int, std::uint32_t>>{{1, 65535}, {1, 4465}}));
}

TEST(Builder, BlocksOfShortLinesStayWithinTheLineIndex) {
  SourceAuthor a;
  a.number = 1;
  a.name = "Brevis";
  SourceWork w;
  w.number = 1;
  w.title = "Versus breves";
  w.levels = {"line"};
  for (int i = 1; i <= 3000; ++i) w.lines.push_back({std::to_string(i), "A", ""});
  a.works.push_back(w);
  tlgbuild::Corpus source;
  source.authors.push_back(a);
  const TempCorpus corpus(source);
  const check::Report r = check::CheckCorpus(corpus.dir(), &source);
  EXPECT_THAT(r.problems, IsEmpty());  // the checker refuses blocks of more than 566 lines
  EXPECT_GE(r.blocks_by_author.at(1), 6u);
}

TEST(Builder, AnEmptyLineStaysALineOfItsOwn) {
  // Without a text byte the next line's ID bytes would follow this line's
  // directly, and a reader would take the two lines for one.
  const tlgbuild::Corpus source = tlgbuild::ParseSourceText(
      "author 7 Testus\n"
      "work 1 Prima\n"
      "level line\n"
      "canon Prima\n"
      "canon\n"
      "canon   after an empty canon line\n"
      "1\tLO/GOS\n"
      "2\t\n"
      "3\tKAI\\\n");
  const TempCorpus corpus(source);
  const check::Report r = check::CheckCorpus(corpus.dir(), &source);
  EXPECT_THAT(r.problems, IsEmpty());  // three lines, and the canon's three
  EXPECT_EQ(r.lines, 3u);
}

TEST(Builder, SameSourceSameBytes) {
  const TempCorpus one(VarietyCorpus());
  const TempCorpus two(VarietyCorpus());
  for (const auto& entry : std::filesystem::directory_iterator(one.dir())) {
    EXPECT_EQ(check::ReadFile(entry.path()), check::ReadFile(two.dir() / entry.path().filename()))
        << entry.path().filename();
  }
}

TEST(Builder, RebuildingRemovesAuthorFilesOfTheEarlierBuild) {
  const TempCorpus corpus(SmallCorpus());
  ASSERT_TRUE(std::filesystem::exists(corpus.file("TLG0003.TXT")));
  tlgbuild::BuildCorpus(tlgbuild::ParseSourceText(kSmall), corpus.dir());
  EXPECT_FALSE(std::filesystem::exists(corpus.file("TLG0003.TXT")));
  EXPECT_TRUE(std::filesystem::exists(corpus.file("TLG0007.TXT")));
}

TEST(Builder, RefusesFaultySources) {
  const std::string head = "author 1 A\nwork 1 B\nlevel book\nlevel line\n";
  struct Case {
    std::string source;
    const char* message;
  };
  const Case cases[] = {
      {head + "1.2\tA\n1.1\tB\n", "does not come after"},
      {head + "1.1\tA\n1.1\tB\n", "does not come after"},
      {head + "1\tA\n", "has 1 fields; the work has 2 levels"},
      {head + "1.2.3\tA\n", "more fields than the work has levels"},
      {head + "1..\tA\n", "empty field"},
      {head + "1.12345678901234567890\tA\n", "longer than 19 characters"},
      {head + "1.40000\tA\n", "number above 32767"},
      {head + "1.1\t" + std::string(251, 'A') + "\n", "at most 250"},
      {head + "1.1\t" + std::string(40, 'A') + "\n", "longer than 39 characters"},
      {head + "1.1\tA\xC3\xA9\n", "not printable ASCII"},
      {head + "canon " + std::string(100, 'x') + "\n1.1\tA\n", "at most 99"},
      {"author 9216 A\nwork 1 B\nlevel line\n1\tA\n", "outside 1..9215"},
      {"author 1 A\nwork 1024 B\nlevel line\n1\tA\n", "outside 1..1023"},
      {"author 1 A\nwork 1 B\n1\tA\n", "level lines must come before"},
      {"author 1 A\nwork 1 B\nlevel line\n", "has no text lines"},
      {"author 1 A\nwork 1 B\nlevel line\n1\tA\nwork 1 C\n", "given twice"},
      {"author 1 A\nopus 1 B\n", "unknown header line 'opus'"},
      {"work 1 B\n", "an author line must come first"},
      {"author 1\n", "needs a name"},
      {"author 1 A\nwork 1 B\nlevel a\nlevel b\nlevel c\nlevel d\nlevel e\nlevel f\n1.1.1.1.1.1\tA\n",
       "1 to 5 citation levels"},
      {"author 1 A\nwork 1 B\nlevel a\nlevel b\nlevel c\nlevel d\nlevel e\n" + std::string(19, 'a') + "." +
           std::string(19, 'b') + "." + std::string(19, 'c') + "." + std::string(19, 'd') + ".1\tA\n",
       "its full form takes 93 characters (at most 79)"},
  };
  for (const Case& c : cases) {
    try {
      const TempCorpus corpus(c.source);
      ADD_FAILURE() << "built: " << c.source;
    } catch (const BuildError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.source;
      EXPECT_THAT(e.what(), HasSubstr("source:")) << "the message names the place";
    }
  }
}

TEST(Builder, RefusesCorporaBeyondTheReadersLimits) {
  auto many = [](int authors, int works, std::size_t name_length) {
    tlgbuild::Corpus c;
    for (int a = 1; a <= authors; ++a) {
      SourceAuthor au;
      au.number = a;
      au.name = std::string(name_length, 'N');
      for (int w = 1; w <= works; ++w) au.works.push_back(Work(w, {"line"}, {"1"}, 1));
      c.authors.push_back(au);
    }
    return c;
  };
  struct Case {
    tlgbuild::Corpus corpus;
    const char* message;
  };
  const Case cases[] = {
      {many(1, 404, 5), "more than 403 works"},
      {many(850, 1, 5), "more than 849 authors"},
      {many(300, 1, 90), "must fit in 26624"},
      {many(12, 400, 5), "more than 4778 works"},
  };
  for (const Case& c : cases) {
    try {
      const TempCorpus corpus(c.corpus);
      ADD_FAILURE() << c.message;
    } catch (const BuildError& e) {
      EXPECT_THAT(e.what(), HasSubstr(c.message));
    }
  }
}

TEST(Builder, AFullAuthorWorkListHasNoUnusedSlot) {
  tlgbuild::Corpus c;
  for (int a = 1; a <= 12; ++a) {
    SourceAuthor au;
    au.number = a * 10;
    au.name = "Auctor " + std::to_string(a);
    const int works = a == 12 ? 4778 - 11 * 400 : 400;
    for (int w = 1; w <= works; ++w) au.works.push_back(Work(w, {"line"}, {"1"}, 1));
    c.authors.push_back(au);
  }
  const TempCorpus corpus(c);
  EXPECT_EQ(corpus.report().works, 4778);
  const check::Bytes aw = check::ReadFile(corpus.file("TLGAWLST.INX"));
  EXPECT_EQ(aw[14331], 120 >> 6);
  EXPECT_NE(aw[14333], 0);
}

}  // namespace
