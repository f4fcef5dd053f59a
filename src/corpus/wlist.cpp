// WLIST: the word list and its search.
#include "corpus/wlist.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/engine_notice.h"
#include "base/intr.h"
#include "base/services.h"
#include "base/tlgmem.h"
#include "corpus/bit.h"
#include "corpus/file.h"
#include "corpus/init.h"
#include "corpus/inxfile.h"
#include "pattern/strsrch.h"

std::array<WORD*, kMaxMatchWords> match_words{};
std::int16_t match_count = 0;

namespace {

constexpr const char* kModule = "wlist";
constexpr int kLineReadBlock = 254;

// One block and the NUL the matcher needs after it.
std::array<std::uint8_t, kBlockSize + 1> block_buffer{};

bool HasBit7(std::uint8_t b) { return (b & 0x80) != 0; }

// Two-letter value of a letter pair given by letter values (1..26).
std::uint16_t PairVal(std::uint16_t first, std::uint16_t second) {
  return static_cast<std::uint16_t>((first - 1) * 27 + second);
}

// The list's last block: kLastWordListBlock on the TLG disc; a shorter
// list (a corpus of our own builder) ends at its own last whole block.
std::uint16_t ListLastBlock() {
  if (!TLGwlist) {
    return kLastWordListBlock;
  }
  const long blocks = TLGwlist->size() / static_cast<long>(kBlockSize);
  if (blocks <= 0) {
    return 0;
  }
  return static_cast<std::uint16_t>(std::min<long>(blocks - 1, kLastWordListBlock));
}

// The last block of the search for value v: the block where the next group
// of the index with a nonzero entry begins, S(v) + L[v + j]. When no entry
// past v within the index is nonzero, the words of v can run to the end of
// the list: this bounds the reads past the index's last entry.
std::uint16_t NextGroupBlock(std::uint16_t v) {
  for (std::size_t k = std::size_t{v} + 1; k < kLinxSize; ++k) {
    if (LINXbuf[k] != 0) {
      return static_cast<std::uint16_t>(SumBytes(v) + LINXbuf[k]);
    }
  }
  return ListLastBlock();
}

// A pattern that begins with a letter counts as a one-letter pattern when
// nothing but non-letters follow its first character up to a '#' or '.'.
bool IsOneLetterPattern(const char* m_text) {
  if (m_text[1] == '\0') {
    return true;
  }
  for (const char* p = m_text + 1; *p != '\0'; ++p) {
    if (LetterVal(*p) != 0) {
      return false;
    }
    if (*p == '#' || *p == '.') {
      return true;
    }
  }
  return false;
}

}  // namespace

std::int16_t CountWords(const std::uint8_t* start, const std::uint8_t* word_pos) {
  std::int16_t count = 0;
  for (const std::uint8_t* p = start; p < word_pos; ++p) {
    if (HasBit7(p[0]) && !HasBit7(p[1])) {
      ++count;
    }
  }
  return count;
}

void FreeWordList() {
  if (match_words[0] != nullptr) {
    const auto used = std::clamp<int>(match_count, 0, static_cast<int>(kMaxMatchWords));
    for (std::size_t i = 0; i < static_cast<std::size_t>(used); ++i) {
      WORD* word = match_words[i];
      if (word != nullptr) {
        if (word->word_text != nullptr) {
          TLGfree(word->word_text);
        }
        TLGfree(word);
      }
      match_words[i] = nullptr;
    }
  }
  match_count = 0;
}

std::uint16_t BlockExtent(WORD* pattern) {
  const char* m_text = pattern->word_text->m_text.data();
  WORDLOC& loc = pattern->word_loc;
  Debug("BlockExtent:Block = %s \n", m_text);

  const std::uint16_t first_letter = LetterVal(m_text[0]);
  if (first_letter != 0) {
    if (IsOneLetterPattern(m_text)) {
      // Every block that can hold a word of this letter: from the group of
      // the letter alone to where the group after its last pair begins.
      loc.start_wlblock = SumBytes(PairVal(first_letter, 0));
      loc.end_wlblock = NextGroupBlock(PairVal(first_letter, 26));
    } else {
      const std::uint16_t v = WordVal(m_text);
      if (v < kLinxSize) {
        loc.start_wlblock = SumBytes(v);
        loc.end_wlblock = NextGroupBlock(v);
      } else {
        // The pair W W (701) has no entry of its own in the index: search
        // the blocks of its first letter, as for the one-letter pattern.
        loc.start_wlblock = SumBytes(PairVal(first_letter, 0));
        loc.end_wlblock = NextGroupBlock(PairVal(first_letter, 26));
      }
      Debug("BlockNum = %d\n", loc.start_wlblock);
    }
    return 1;
  }
  if (m_text[0] == '#' || m_text[0] == '.') {
    const bool yes = EngineNotice("Do you REALLY want to search the whole list", 2, 2) != 0;
    EngineNoticeDown();
    if (!yes) {
      return 0;
    }
    loc.start_wlblock = 0;
    loc.end_wlblock = ListLastBlock();
    return 1;
  }
  return 0;
}

std::int32_t SearchWordList(WORD word, std::array<WORD*, kMaxMatchWords>& word_info,
                            std::uint16_t keep_text) {
  const auto* pattern = reinterpret_cast<const std::uint8_t*>(word.word_text->m_text.data());
  const bool letter_first = LetterVal(word.word_text->m_text[0]) != 0;
  std::uint8_t* const buf = block_buffer.data();
  buf[kBlockSize] = 0;

  int found = 0;
  bool escaped = false;
  bool capped = false;
  const int first = word.word_loc.start_wlblock;
  const int last = word.word_loc.end_wlblock;
  for (int block = first; block <= last && !escaped && !capped; ++block) {
    if (CheckForEscape() != 0) {
      escaped = true;
      break;
    }
    if (TLGwlist->read(buf, kBlockSize) != kBlockSize) {
      ReadError(kBlockSize, kModule, kLineReadBlock);
    }

    // Words are numbered by counting record starts from the block's start;
    // the count is carried along as the scan moves forward, so no stretch
    // of the block is counted twice.
    const std::uint8_t* counted_to = buf;
    int words_before = 0;

    std::size_t pos = 0;
    while (pos < kBlockSize) {
      const std::uint8_t* hit =
          MatchPattern(pattern, buf + pos, static_cast<int>(kBlockSize - pos));
      if (hit == nullptr) {
        break;
      }
      if (CheckForEscape() != 0) {
        escaped = true;
        break;
      }
      const std::uint8_t* beg = beg_of_patt;
      const std::uint8_t* end = end_of_patt;
      const auto end_pos = static_cast<std::size_t>(end - buf);
      const bool starts_word = !letter_first || (beg > buf && HasBit7(beg[-1]));
      const bool ends_word = end_pos < kBlockSize && HasBit7(*end);
      if (!starts_word || !ends_word) {
        // Resume after the occurrence; never stand still.
        pos = std::max(end_pos, pos + 1);
        continue;
      }
      if (found == static_cast<int>(kMaxMatchWords)) {
        capped = true;
        break;
      }

      auto* found_word = static_cast<WORD*>(TLGmalloc(sizeof(WORD)));
      const std::uint8_t* word_start = beg;
      while (word_start > buf && !HasBit7(word_start[-1])) {
        --word_start;
      }
      std::size_t text_len = 0;
      if (keep_text != 0) {
        auto* text = static_cast<WORDTEXT*>(TLGmalloc(sizeof(WORDTEXT)));
        while (text_len < kWordTextSize - 1 && word_start[text_len] != 0 &&
               !HasBit7(word_start[text_len])) {
          text->text[text_len] = static_cast<char>(word_start[text_len]);
          ++text_len;
        }
        text->text[text_len] = '\0';
        MassageWord(text->text.data(), text->m_text.data());
        found_word->word_text = text;
      }

      const std::uint8_t* freq_start = word_start;
      while (freq_start > buf && HasBit7(freq_start[-1])) {
        --freq_start;
      }
      found_word->total =
          BitVal7xN(freq_start, static_cast<std::uint16_t>(word_start - freq_start));

      found_word->word_loc.start_wlblock = static_cast<std::uint16_t>(block);
      if (word_start >= counted_to) {
        words_before += CountWords(counted_to, word_start);
      } else {
        words_before = CountWords(buf, word_start);
      }
      counted_to = word_start;
      found_word->word_loc.WordNum = static_cast<std::uint16_t>(words_before);

      word_info[static_cast<std::size_t>(found)] = found_word;
      ++found;

      pos = static_cast<std::size_t>(word_start - buf) + text_len;
      while (pos < kBlockSize && buf[pos] != 0 && !HasBit7(buf[pos])) {
        ++pos;
      }
    }
  }

  match_count = static_cast<std::int16_t>(found);
  if (escaped) {
    FreeWordList();
    return -1;
  }
  return found;
}

std::int32_t CreateWordList(const char* Word, std::uint16_t keep_text) {
  // Without a loaded corpus (a start that skipped Initialize) there is no
  // list to search.
  if (LINXbuf == nullptr || !TLGwlist) {
    return 0;
  }
  // Patterns must fit a word's text with its terminator; a longer one
  // finds nothing, since no stored text could hold its match.
  if (std::strlen(Word) >= kWordTextSize) {
    return 0;
  }
  WORDTEXT pattern_text{};
  std::memcpy(pattern_text.text.data(), Word, std::strlen(Word) + 1);
  MassageWord(pattern_text.text.data(), pattern_text.m_text.data());
  WORD pattern{};
  pattern.word_text = &pattern_text;

  if (BlockExtent(&pattern) == 0) {
    return 0;
  }
  EngineNotice("   Searching Word List...  ", 3, 0);
  EngineNoticeLine("Press <Escape> to Quit");
  MoveToBlock(TLGwlist.get(), pattern.word_loc.start_wlblock);
  const std::int32_t found = SearchWordList(pattern, match_words, keep_text);
  EngineNoticeDown();

  if (found == static_cast<std::int32_t>(kMaxMatchWords)) {
    std::array<char, 128> message{};
    std::snprintf(message.data(), message.size(),
                  "Word list may not contain all matches for pattern %s ",
                  pattern_text.text.data());
    EngineNotice(message.data(), 2, 1);
    EngineNoticeDown();
  }
  return found;
}
