// IndexBlock and the work window: a damaged author text file (and its ID
// table) opened as a work, searched, scrolled, and gone to by citation.
//
// Input, in order: a flags byte (bit 0 search mode, bit 1 the other
// ignore set, bit 2 keep a text whose size is not whole blocks), the work
// number, the start block and the end block (one byte each, the end block
// signed), the pattern expression up to a NUL, the typed citation up to a
// NUL, a byte n and n operations, the ID table's size (two bytes) and
// table, then the text file.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "corpus/author.h"
#include "fuzz_common.h"
#include "pattern/ptree.h"
#include "pattern/strsrch.h"
#include "search/text.h"
#include "search/work.h"

namespace {

constexpr int kAuthor = 1;

// A text of one block and one work, opened after a fatal error so that the
// work module lets go of the lists the failed operation left it.
std::unique_ptr<plat::dos::File> calm_text;

void WriteCalmText() {
  std::vector<std::uint8_t> block(8192, 0);
  const std::uint8_t line[] = {0xE1, 0x80, 0xE1, 0x81, ' ', 'K', 'A', 'I', 0xFF};
  std::memcpy(block.data(), line, sizeof line);
  fuzz::WriteFile("CALM.TXT", block.data(), block.size());
}

void OpenCalmWork() { NewWork(calm_text.get(), "calm", kAuthor, 1, 0, 0, 0); }

// Reads a NUL-ended string of at most max characters; false when there is
// no NUL in reach.
bool TakeString(const std::uint8_t*& p, const std::uint8_t* end, std::size_t max,
                std::string& out) {
  const auto* nul = static_cast<const std::uint8_t*>(
      std::memchr(p, 0, std::min<std::size_t>(static_cast<std::size_t>(end - p), max + 1)));
  if (nul == nullptr) return false;
  out.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(nul - p));
  p = nul + 1;
  return true;
}

void CheckWindow() {
  if (Work.line_index < 0 || Work.line_index > kWorkMaxLines) {
    std::fprintf(stderr, "line_index %d line_max %d\n", Work.line_index, Work.line_max);
    std::abort();
  }
  if (Work.num_blocks_loaded < 0 || Work.num_blocks_loaded > kWorkBlocks) std::abort();
  for (int i = 0; i < WorkMatchCount(); ++i) {
    if (WorkMatchBegin(i) == nullptr || WorkMatchEnd(i) < WorkMatchBegin(i)) std::abort();
  }
  const std::uint8_t* text = WorkTextLine(WorkLineIndex());
  if (text != nullptr) (void)TextLineEnd(text);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Setup();
  WriteCalmText();
  calm_text = plat::dos::File::open("D:CALM.TXT", plat::dos::Mode::ReadBinary);
  if (!calm_text) std::abort();
  // The window's buffers are taken once, by the first work opened.
  OpenCalmWork();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::uint8_t* p = data;
  const std::uint8_t* const end = data + size;
  if (size < 4) return 0;
  const std::uint8_t flags = p[0];
  const int wnum = p[1];
  const int sblock = p[2] % 8;
  const int eblock = static_cast<std::int8_t>(p[3]) % 8;
  p += 4;
  std::string expression;
  std::string cit;
  if (!TakeString(p, end, 60, expression) || !TakeString(p, end, 40, cit) || p >= end) return 0;
  const std::size_t op_count = std::min<std::size_t>(p[0], 32);
  ++p;
  if (static_cast<std::size_t>(end - p) < op_count + 2) return 0;
  const std::vector<std::uint8_t> ops(p, p + op_count);
  p += op_count;
  const std::size_t idt_size =
      std::min<std::size_t>(std::size_t{p[0]} << 8 | p[1], static_cast<std::size_t>(end - p - 2));
  p += 2;
  fuzz::WriteFile("TLG0001.IDT", p, idt_size);
  p += idt_size;
  std::vector<std::uint8_t> text(p, end);
  if ((flags & 4) == 0) text.resize((text.size() + 8191) / 8192 * 8192, 0);
  fuzz::WriteFile("TLG0001.TXT", text.data(), text.size());

  // One block cut into lines with tables too small for it.
  if (!text.empty()) {
    std::vector<std::uint8_t> block(text.begin(),
                                    text.begin() + std::min<std::size_t>(text.size(), 8192));
    block.resize(8192, 0);
    std::array<const std::uint8_t*, 8> lines{};
    std::array<const std::uint8_t*, 8> cits{};
    const int count =
        IndexBlock(block.data(), lines.data(), cits.data(), static_cast<int>(lines.size()));
    if (count < 0 || count > 8192) std::abort();
  }

  searchtype = (flags & 2) != 0 ? 1 : 0;
  fuzz::Guarded(
      [&] {
        NewAuthor(kAuthor);
        const bool search = (flags & 1) != 0 && Parse(expression.c_str()) > 0;
        NewWork(TextFile(), "fuzz", kAuthor, wnum, sblock, eblock, search ? 1 : 0);
        CheckWindow();
        for (const std::uint8_t op : ops) {
          switch (op >> 6) {
            case 0:
              WorkMoveLineIndex(static_cast<int>(op & 0x3F) - 32);
              break;
            case 1:
              if (search) NextMatch();
              break;
            case 2:
              WorkGotoBeg();
              WorkRecalcCit();
              break;
            default:
              WorkGotoCit(cit.c_str());
              break;
          }
          CheckWindow();
        }
      },
      [] {
        Parse("");
        OpenCalmWork();
      });
  CloseAuthor();
  return 0;
}
