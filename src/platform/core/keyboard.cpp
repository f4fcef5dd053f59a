// The BIOS key buffer, shared by every backend. Backends put keys in with
// postKey(); the program takes them out through keyboard.h.
#include "platform/keyboard.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>

#include "platform/core/backend.h"
#include "platform/core/internal.h"
#include "platform/core/lock.h"

namespace plat::detail {
namespace {

struct Key {
  std::uint16_t word;
  std::uint16_t shift;
};

// The buffer has a lock of its own: a reader waits on it without holding
// the machine lock, so that the tick goes on while the program waits.
struct Buffer {
  std::mutex mutex;
  std::condition_variable arrived;
  std::deque<Key> keys;
  bool closed = false;
  std::uint16_t live_shift = 0;
  std::uint16_t last_shift = 0;
  bool any_read = false;
  std::optional<int> pending_scan;  // second code of getch()
};

Buffer& buffer() {
  static Buffer b;
  return b;
}

// The number of keys in the buffer. Written only with the buffer's lock
// held, each time its keys change, and read without it: long operations
// poll for Escape between small steps, and a poll of an empty buffer must
// cost next to nothing. The release stores pair with the acquire load in
// queuedKeys(), so a key posted from another thread (the window's) is seen
// by the next poll. Kept outside the buffer, initialised before any code
// runs, so that reading it needs no look at the buffer's construction.
constinit std::atomic<std::size_t> g_queued{0};

std::optional<std::uint16_t> tryPop() {
  Buffer& b = buffer();
  std::lock_guard lock(b.mutex);
  if (b.keys.empty()) return std::nullopt;
  const Key k = b.keys.front();
  b.keys.pop_front();
  g_queued.store(b.keys.size(), std::memory_order_release);
  b.last_shift = k.shift;
  b.any_read = true;
  return k.word;
}

}  // namespace

void postKey(std::uint16_t key_word, std::uint16_t shift_state) {
  Buffer& b = buffer();
  {
    std::lock_guard lock(b.mutex);
    b.keys.push_back({key_word, shift_state});
    g_queued.store(b.keys.size(), std::memory_order_release);
  }
  b.arrived.notify_all();
}

void setLiveShift(std::uint16_t shift_state) {
  Buffer& b = buffer();
  std::lock_guard lock(b.mutex);
  b.live_shift = shift_state;
}

void closeKeyInput() {
  Buffer& b = buffer();
  {
    std::lock_guard lock(b.mutex);
    b.closed = true;
  }
  b.arrived.notify_all();
}

std::size_t queuedKeys() { return g_queued.load(std::memory_order_acquire); }

void resetKeyboard() {
  Buffer& b = buffer();
  std::lock_guard lock(b.mutex);
  b.keys.clear();
  g_queued.store(0, std::memory_order_release);
  b.closed = false;
  b.live_shift = 0;
  b.last_shift = 0;
  b.any_read = false;
  b.pending_scan.reset();
}

}  // namespace plat::detail

namespace plat::kbd {

using detail::buffer;

bool keyAvailable() {
  detail::backend().feedKeyboard(detail::KeyAsk::Poll);
  return detail::queuedKeys() > 0;
}

std::uint16_t readKey() {
  for (;;) {
    detail::backend().feedKeyboard(detail::KeyAsk::Wait);
    if (const auto key = detail::tryPop()) return *key;
    if (!detail::backend().keysMayArrive()) break;
    // Wait with the machine lock let go, as the BIOS let interrupts in.
    detail::LockReleaser release;
    auto& b = buffer();
    std::unique_lock lock(b.mutex);
    b.arrived.wait(lock, [&b] { return !b.keys.empty() || b.closed; });
    if (b.keys.empty()) break;
  }
  detail::noKeyCanCome();
}

std::uint16_t shiftState() {
  auto& b = buffer();
  std::lock_guard lock(b.mutex);
  return b.any_read ? b.last_shift : b.live_shift;
}

int getch() {
  {
    auto& b = buffer();
    std::lock_guard lock(b.mutex);
    if (b.pending_scan) {
      const int scan = *b.pending_scan;
      b.pending_scan.reset();
      return scan;
    }
  }
  const std::uint16_t word = readKey();
  const int character = word & 0xFF;
  if (character == 0 || character == 0xE0) {
    auto& b = buffer();
    std::lock_guard lock(b.mutex);
    b.pending_scan = word >> 8;
    return 0;
  }
  return character;
}

bool kbhit() {
  {
    auto& b = buffer();
    std::lock_guard lock(b.mutex);
    if (b.pending_scan) return true;
  }
  return keyAvailable();
}

}  // namespace plat::kbd
