// WLIST: the corpus word list (TLGWLIST.INX) and its search.
//
// A pattern selects the word-list blocks that can hold its words through the
// in-memory index (LINXbuf); those blocks are scanned with the pattern
// matcher and at most kMaxMatchWords whole words are collected, each with
// its frequency and its position (block and ordinal in the block).
#pragma once

#include <array>
#include <cstdint>

// The word list of the TLG disc is blocks 0 to kLastWordListBlock; a shorter
// list ends at its last whole block. The whole-list search, and a search
// whose group has no later index entry to end it, run to that last block.
inline constexpr std::uint16_t kLastWordListBlock = 1203;
// Room of a word's text, terminator included; longer stored words are cut
// to kWordTextSize - 1 characters, and longer patterns are refused.
inline constexpr std::size_t kWordTextSize = 40;
inline constexpr std::size_t kMaxMatchWords = 100;

struct WORDLOC {
  std::uint16_t start_wlblock;  // block that holds the word
  std::uint16_t end_wlblock;    // 0 in found words; the search's last block
  std::uint16_t WordNum;        // ordinal within the block, from 1
};

struct WORDTEXT {
  std::array<char, kWordTextSize> text;    // the word as stored, terminated
  std::array<char, kWordTextSize> m_text;  // its normal form, terminated
};

struct WORD {
  std::uint32_t total;  // frequency
  WORDLOC word_loc;
  WORDTEXT* word_text;  // null when the search kept no texts
  WORD* next;
  WORD* prev;
};

// The result list: the first match_count slots hold the found words, owned
// by the list until FreeWordList.
extern std::array<WORD*, kMaxMatchWords> match_words;
extern std::int16_t match_count;

// Searches the word list for the words matching `Word`; fills match_words
// and match_count from the first slot. Answers the number found (0 to 100),
// or -1 when the user stopped the search with Escape (the list is then
// empty). With keep_text 0 the words carry no texts. The caller empties the
// list (FreeWordList) before calling.
std::int32_t CreateWordList(const char* Word, std::uint16_t keep_text);
// Sets pattern->word_loc.start_wlblock and end_wlblock from the normal form
// in pattern->word_text->m_text; 0 means do not search. A pattern starting
// with '#' or '.' asks the whole-list question first.
std::uint16_t BlockExtent(WORD* pattern);
// Scans the blocks of `word` (TLGwlist positioned on the first) into
// word_info; answers the number found or -1 on Escape.
std::int32_t SearchWordList(WORD word, std::array<WORD*, kMaxMatchWords>& word_info,
                            std::uint16_t keep_text);
// Number of positions p, start <= p < word_pos, where byte p has bit 7 set
// and byte p + 1 has not (reads the bytes start to word_pos inclusive).
std::int16_t CountWords(const std::uint8_t* start, const std::uint8_t* word_pos);
// Frees every word of the result list and empties it.
void FreeWordList();
