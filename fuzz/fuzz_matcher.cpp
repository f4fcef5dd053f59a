// The pattern compiler and executor, and the skip-table search, through
// the matcher's entry point as the word list and the work search call it.
//
// Input: a flags byte (bit 0 the ignore set, bit 1 the pattern put in its
// normal form first, as every caller does), the pattern up to a NUL, then
// the text (ended with a NUL, as the blocks the matcher scans are). Patterns
// are at most 49 characters long, as the expression parser and the word
// list let them reach the matcher.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "corpus/inxfile.h"
#include "fuzz_common.h"
#include "pattern/ptree.h"
#include "pattern/regex.h"
#include "pattern/strsrch.h"

namespace {

// The executor's stop on a corrupt program ends the process through
// ExitProgram with exit code 1; nothing a pattern does may lead there (its
// stop on a search past its bound of work is another matter).
void CheckMatch(const std::uint8_t* hit, const std::vector<std::uint8_t>& text) {
  if (hit == nullptr) return;
  const std::uint8_t* const begin = text.data();
  const std::uint8_t* const end = begin + text.size();
  if (hit < begin || hit >= end) std::abort();
  if (beg_of_patt < begin || end_of_patt < beg_of_patt || end_of_patt >= end) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t flags = data[0];
  const auto* nul = static_cast<const std::uint8_t*>(
      std::memchr(data + 1, 0, std::min<std::size_t>(size - 1, kTokenSize)));
  if (nul == nullptr) return 0;
  std::string pattern(reinterpret_cast<const char*>(data + 1),
                      static_cast<std::size_t>(nul - data - 1));
  if ((flags & 2) != 0) {
    std::string massaged(pattern.size() + 1, '\0');
    MassageWord(pattern.c_str(), massaged.data());
    pattern = massaged.c_str();
  }
  std::vector<std::uint8_t> text(nul + 1, data + size);
  text.push_back(0);
  const int text_len = static_cast<int>(text.size() - 1);
  searchtype = flags & 1;
  const auto* pat = reinterpret_cast<const std::uint8_t*>(pattern.c_str());

  const int code = fuzz::Guarded([&] {
    // Every occurrence from the start, as the scans step through a block.
    const std::uint8_t* from = text.data();
    for (int n = 0; n < 64; ++n) {
      const int left = text_len - static_cast<int>(from - text.data());
      if (left <= 0) break;
      const std::uint8_t* hit = MatchPattern(pat, from, left);
      CheckMatch(hit, text);
      if (hit == nullptr) break;
      from = std::max(end_of_patt, from + 1);
    }
    // The compiler and executor on the raw pattern, and the skip-table
    // search on it.
    if (re_comp(pattern.c_str(), CurrentIgnoreSet()) == nullptr) {
      CheckMatch(re_exec(text.data()), text);
    }
    CheckMatch(StrSrch(pat, text.data(), text_len, CurrentIgnoreSet()), text);
  });
  // The executor's stop on a search past its bound of work is its answer
  // to a pattern too costly for its text; any other stop is a fault.
  if (code != -1 && !re_work_exceeded) std::abort();
  re_work_exceeded = false;
  return 0;
}
