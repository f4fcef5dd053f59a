// The memory wrapper. Each block carries its size in a header in front of
// it, so that a block that grows keeps the promise of zero fill for the
// part it gains.
#include "base/tlgmem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#if defined(PELMAR_FUZZ)
#include <unordered_map>
#include <vector>
#endif

#include "base/fuzzhook.h"
#include "base/intr.h"
#include "base/services.h"
#include "platform/graphics.h"
#include "platform/host.h"

namespace {

constexpr const char* kModule = "tlgmem";

// The line numbers the fatal errors of this module report. Users quote them
// and tests expect them, so they stay as they are when the file changes.
constexpr int kLineMallocFailed = 101;   // 3, after "TLG: Out of memory"
constexpr int kLineReallocNull = 112;    // 3, after "TLG: Can't realloc NULL pointer"
constexpr int kLineReallocFailed = 116;  // 3, after "TLG: Out of memory"

struct alignas(std::max_align_t) BlockHeader {
  std::size_t size;
};

constexpr std::size_t kHeader = sizeof(BlockHeader);
// Larger requests can never be met; they are refused before they reach the
// heap (and before the size arithmetic could wrap).
constexpr std::size_t kMaxBlock = static_cast<std::size_t>(PTRDIFF_MAX) - kHeader;

BlockHeader* HeaderOf(void* chunk) {
  return reinterpret_cast<BlockHeader*>(static_cast<unsigned char*>(chunk) - kHeader);
}

void* PayloadOf(BlockHeader* header) { return reinterpret_cast<unsigned char*>(header) + kHeader; }

[[noreturn]] void OutOfMemory(int line) {
  // A thread searching ahead hands the fault back before anything is
  // closed or written (see FaultsUnwind).
  if (FaultsUnwind()) throw ThreadFault{};
  plat::gfx::close();
  std::fputs("TLG: Out of memory\n", plat::standardError());
  ClockShutdown();
  FatalError(3, kModule, line);
}

#if defined(PELMAR_FUZZ)
// The fuzzing build's register of live blocks: each block's place in the
// allocation order. A block that is resized keeps its place.
struct Register {
  std::unordered_map<void*, std::uint64_t> live;
  std::uint64_t next = 0;
};

Register& Blocks() {
  static Register blocks;
  return blocks;
}
#endif

void Registered([[maybe_unused]] void* chunk) {
#if defined(PELMAR_FUZZ)
  Blocks().live.emplace(chunk, Blocks().next++);
#endif
}

void Moved([[maybe_unused]] void* from, [[maybe_unused]] void* to) {
#if defined(PELMAR_FUZZ)
  auto& live = Blocks().live;
  const auto it = live.find(from);
  const std::uint64_t order = it != live.end() ? it->second : Blocks().next++;
  if (it != live.end()) live.erase(it);
  live.emplace(to, order);
#endif
}

void Released([[maybe_unused]] void* chunk) {
#if defined(PELMAR_FUZZ)
  Blocks().live.erase(chunk);
#endif
}

}  // namespace

#if defined(PELMAR_FUZZ)
std::uint64_t fuzzhook::MemoryMark() { return Blocks().next; }

std::size_t fuzzhook::FreeBlocksSince(std::uint64_t mark) {
  std::vector<void*> chunks;
  for (const auto& [chunk, order] : Blocks().live) {
    if (order >= mark) chunks.push_back(chunk);
  }
  for (void* chunk : chunks) TLGfree(chunk);
  return chunks.size();
}

std::size_t fuzzhook::LiveBlocks() { return Blocks().live.size(); }
#endif

void* TLGmalloc(std::size_t size) {
  void* raw = size <= kMaxBlock ? std::calloc(1, kHeader + size) : nullptr;
  if (raw == nullptr) OutOfMemory(kLineMallocFailed);
  auto* header = ::new (raw) BlockHeader{size};
  Registered(PayloadOf(header));
  return PayloadOf(header);
}

void* TLGrealloc(void* chunk, std::size_t size) {
  if (chunk == nullptr) {
    plat::gfx::close();
    std::fputs("TLG: Can't realloc NULL pointer", plat::standardError());
    ClockShutdown();
    FatalError(3, kModule, kLineReallocNull);
  }
  const std::size_t old_size = HeaderOf(chunk)->size;
  void* raw = size <= kMaxBlock ? std::realloc(HeaderOf(chunk), kHeader + size) : nullptr;
  if (raw == nullptr) OutOfMemory(kLineReallocFailed);
  auto* header = static_cast<BlockHeader*>(raw);
  header->size = size;
  if (size > old_size) {
    std::memset(static_cast<unsigned char*>(PayloadOf(header)) + old_size, 0, size - old_size);
  }
  Moved(chunk, PayloadOf(header));
  return PayloadOf(header);
}

void TLGfree(void* chunk) {
  if (chunk == nullptr) {
    std::fputs("TLG:Can't free NULL pointer", plat::standardError());
    return;
  }
  Released(chunk);
  std::free(HeaderOf(chunk));
}
