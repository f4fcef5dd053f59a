// The word-list block scan: a pattern's blocks chosen through a damaged
// word-list index, and the blocks of a damaged word list scanned for its
// words.
//
// Input: the pattern (up to a NUL), the search type (one byte), a byte n,
// then 8 n bytes of the word-list index (TLGWLINX.INX; at most its 701
// bytes, the rest zero), then the word list itself.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/tlgmem.h"
#include "corpus/file.h"
#include "corpus/init.h"
#include "corpus/inxfile.h"
#include "corpus/wlist.h"
#include "fuzz_common.h"
#include "pattern/strsrch.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  LINXbuf = static_cast<std::uint8_t*>(TLGmalloc(kLinxSize));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto* nul =
      static_cast<const std::uint8_t*>(std::memchr(data, 0, std::min<std::size_t>(size, 48)));
  if (nul == nullptr || nul + 3 > data + size) return 0;
  const std::string pattern(reinterpret_cast<const char*>(data),
                            static_cast<std::size_t>(nul - data));
  const std::uint8_t* p = nul + 1;
  searchtype = p[0] & 1;
  const std::size_t linx_bytes = std::min<std::size_t>(std::size_t{p[1]} * 8, kLinxSize);
  p += 2;
  const std::size_t rest = static_cast<std::size_t>(data + size - p);
  const std::size_t take = std::min(linx_bytes, rest);
  std::memset(LINXbuf, 0, kLinxSize);
  std::memcpy(LINXbuf, p, take);
  p += take;
  fuzz::WriteFile("TLGWLIST.INX", p, static_cast<std::size_t>(data + size - p));
  TLGwlist = OpenTLG("TLGWLIST.INX");
  if (!TLGwlist) std::abort();

  auto reset = [] {
    // The words of a scan ended by a short read are the operation's.
    match_words.fill(nullptr);
    match_count = 0;
  };
  fuzz::Guarded(
      [&] {
        // CreateWordList without its notices: the whole-list question of a
        // pattern that starts with # or . is answered yes.
        if (pattern.size() >= kWordTextSize) return;
        WORDTEXT text{};
        std::memcpy(text.text.data(), pattern.c_str(), pattern.size() + 1);
        MassageWord(text.text.data(), text.m_text.data());
        WORD word{};
        word.word_text = &text;
        if (text.m_text[0] == '#' || text.m_text[0] == '.') {
          const long blocks = TLGwlist->size() / static_cast<long>(kBlockSize);
          if (blocks <= 0) return;
          word.word_loc.start_wlblock = 0;
          word.word_loc.end_wlblock =
              static_cast<std::uint16_t>(std::min<long>(blocks - 1, kLastWordListBlock));
        } else if (BlockExtent(&word) == 0) {
          return;
        }
        MoveToBlock(TLGwlist.get(), word.word_loc.start_wlblock);
        const std::int32_t found = SearchWordList(word, match_words, 1);
        if (found < 0 || found > static_cast<std::int32_t>(kMaxMatchWords)) std::abort();
        for (std::int32_t i = 0; i < found; ++i) {
          const WORDTEXT* t = match_words[static_cast<std::size_t>(i)]->word_text;
          if (std::memchr(t->text.data(), 0, kWordTextSize) == nullptr ||
              std::memchr(t->m_text.data(), 0, kWordTextSize) == nullptr) {
            std::abort();
          }
        }
        FreeWordList();
      },
      reset);
  TLGwlist.reset();
  return 0;
}
