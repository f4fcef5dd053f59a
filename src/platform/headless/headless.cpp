// The headless backend: keys from a script, virtual time, a counted speaker.
#include "platform/headless.h"

#include <atomic>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <sstream>
#include <string>
#include <variant>

#include "platform/core/backend.h"
#include "platform/core/internal.h"
#include "platform/graphics.h"
#include "platform/headless/headless_internal.h"
#include "platform/host.h"
#include "platform/keycodes.h"

namespace plat::detail {
namespace {

struct KeyItem {
  key::Stroke stroke;
};
struct TicksItem {
  int count;
};
struct ShotItem {
  std::string path;
};
struct BreakItem {};
struct IdleItem {};

using Item = std::variant<KeyItem, TicksItem, ShotItem, BreakItem, IdleItem>;

constexpr int kMaxTicks = 10'000'000;
// A program that polls an empty keyboard this many times in a row while an
// `idle` item is next is taken to be waiting for a key.
constexpr long kIdlePolls = 1'000'000;

std::string trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return std::string(s.substr(first, last - first + 1));
}

bool parseNumber(std::string_view text, long& value) {
  int base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, base);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

// One line of a script into items; false with a reason when not understood.
bool parseLine(const std::string& line, std::deque<Item>& items, std::string& why) {
  if (line.front() == '"') {
    if (line.size() < 2 || line.back() != '"') {
      why = "a text must end with a quote";
      return false;
    }
    const std::string_view body(line.data() + 1, line.size() - 2);
    std::deque<Item> typed;
    for (std::size_t i = 0; i < body.size(); ++i) {
      char c = body[i];
      if (c == '\\') {
        if (i + 1 >= body.size() || (body[i + 1] != '"' && body[i + 1] != '\\')) {
          why = "only \\\" and \\\\ are escapes";
          return false;
        }
        c = body[++i];
      } else if (c == '"') {
        why = "a quote inside a text must be written \\\"";
        return false;
      }
      const auto stroke = key::strokeForChar(c);
      if (!stroke || c < 0x20) {
        why = std::string("no key types '") + c + "'";
        return false;
      }
      typed.push_back(KeyItem{*stroke});
    }
    items.insert(items.end(), typed.begin(), typed.end());
    return true;
  }

  std::istringstream words(line);
  std::string first;
  words >> first;
  std::string lower = first;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::string rest;
  std::getline(words, rest);
  rest = trim(rest);

  if (lower == "ticks") {
    long n = 0;
    if (!parseNumber(rest, n) || n < 0 || n > kMaxTicks) {
      why = "ticks needs a count from 0 to " + std::to_string(kMaxTicks);
      return false;
    }
    items.push_back(TicksItem{static_cast<int>(n)});
    return true;
  }
  if (lower == "shot") {
    if (rest.empty()) {
      why = "shot needs a file name";
      return false;
    }
    items.push_back(ShotItem{rest});
    return true;
  }
  if (lower == "key") {
    std::istringstream args(rest);
    std::string word_text, shift_word, shift_text, extra;
    args >> word_text >> shift_word >> shift_text >> extra;
    long word = 0;
    long shift = 0;
    if (!parseNumber(word_text, word) || word < 0 || word > 0xFFFF) {
      why = "key needs a key word from 0x0000 to 0xFFFF";
      return false;
    }
    if (!shift_word.empty() &&
        (shift_word != "shift" || !parseNumber(shift_text, shift) || shift < 0 || shift > 0xFFFF || !extra.empty())) {
      why = "after the key word only 'shift 0xSS' may follow";
      return false;
    }
    items.push_back(KeyItem{{static_cast<std::uint16_t>(word), static_cast<std::uint16_t>(shift)}});
    return true;
  }
  if (rest.empty() && lower == "break") {
    items.push_back(BreakItem{});
    return true;
  }
  if (rest.empty() && lower == "idle") {
    items.push_back(IdleItem{});
    return true;
  }
  if (rest.empty()) {
    if (const auto stroke = key::strokeForName(first)) {
      items.push_back(KeyItem{*stroke});
      return true;
    }
  }
  why = "unknown item";
  return false;
}

class HeadlessBackend final : public Backend {
 public:
  void feedKeyboard(KeyAsk ask) override;
  bool keysMayArrive() override { return false; }
  void beep(int, int) override { beeps_.fetch_add(1); }
  void screenChanged() override {}
  void stopTicks() override {}
  void shutdown() override {}

  bool addScript(std::string_view script, std::string* error);
  void reset();
  int beeps() const { return beeps_.load(); }
  std::size_t pending();

 private:
  // Publishes whether the script has run out; called with mutex_ held
  // after every change of script_.
  void noteScriptEnd() { script_ended_.store(script_.empty(), std::memory_order_release); }

  std::recursive_mutex mutex_;
  std::deque<Item> script_;
  // Mirrors script_.empty() for feedKeyboard's first look, taken without
  // the lock: once the script has run out, asking the keyboard changes
  // nothing here, and the program polls for Escape between small steps.
  std::atomic<bool> script_ended_{true};
  bool feeding_ = false;
  long idle_polls_ = 0;
  std::atomic<int> beeps_{0};
};

HeadlessBackend& headless() {
  static HeadlessBackend b;
  return b;
}

void HeadlessBackend::feedKeyboard(KeyAsk ask) {
  // A run-out script has nothing to carry out, poll or read: the loop below
  // would return at once. (The count of idle polls is already 0 then: it
  // grows only while an `idle` item is next, and is cleared when that item
  // goes.)
  if (script_ended_.load(std::memory_order_acquire)) return;
  std::unique_lock lock(mutex_);
  // A tick handler that asks the keyboard while the script runs its ticks
  // must not run the script again from inside.
  if (feeding_) return;
  feeding_ = true;
  // The end of the script is published when feeding stops, after the key
  // the last item typed is in the buffer, so that a poll that skips the
  // lock never misses it.
  struct Done {
    HeadlessBackend& backend;
    ~Done() {
      backend.feeding_ = false;
      backend.noteScriptEnd();
    }
  } done{*this};

  for (;;) {
    if (queuedKeys() > 0) {
      idle_polls_ = 0;
      return;
    }
    // With the script run out, a poll just finds no key: long operations
    // poll for Escape between their steps and must run to their end. Only
    // a read, which would wait forever, is a break request.
    if (script_.empty()) return;
    Item item = script_.front();
    if (std::holds_alternative<KeyItem>(item)) {
      script_.pop_front();
      const auto& stroke = std::get<KeyItem>(item).stroke;
      postKey(stroke.word, stroke.shift);
      idle_polls_ = 0;
      return;
    }
    if (std::holds_alternative<IdleItem>(item)) {
      if (ask == KeyAsk::Poll && ++idle_polls_ < kIdlePolls) return;
      idle_polls_ = 0;
      script_.pop_front();
      continue;
    }
    script_.pop_front();
    if (const auto* ticks = std::get_if<TicksItem>(&item)) {
      for (int i = 0; i < ticks->count; ++i) runTick();
    } else if (const auto* shot = std::get_if<ShotItem>(&item)) {
      if (!gfx::savePng(shot->path.c_str()))
        std::fprintf(stderr, "pelmar: cannot write the screenshot %s\n", shot->path.c_str());
    } else if (std::holds_alternative<BreakItem>(item)) {
      requestBreak();
    }
  }
}

bool HeadlessBackend::addScript(std::string_view script, std::string* error) {
  std::deque<Item> items;
  std::size_t line_number = 0;
  std::size_t start = 0;
  while (start <= script.size()) {
    auto end = script.find('\n', start);
    if (end == std::string_view::npos) end = script.size();
    ++line_number;
    const std::string line = trim(script.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    std::string why;
    if (!parseLine(line, items, why)) {
      if (error != nullptr) *error = "line " + std::to_string(line_number) + ": " + why + ": " + line;
      return false;
    }
  }
  std::lock_guard lock(mutex_);
  script_.insert(script_.end(), items.begin(), items.end());
  noteScriptEnd();
  return true;
}

void HeadlessBackend::reset() {
  std::lock_guard lock(mutex_);
  script_.clear();
  noteScriptEnd();
  idle_polls_ = 0;
  beeps_.store(0);
}

std::size_t HeadlessBackend::pending() {
  std::lock_guard lock(mutex_);
  return script_.size();
}

Backend* g_current = nullptr;

}  // namespace

Backend& headlessBackend() { return headless(); }

Backend& backend() { return g_current != nullptr ? *g_current : headless(); }

void setBackend(Backend* b) { g_current = b; }

void startHeadless() {
  setBackend(&headless());
  const char* path = std::getenv("PELMAR_KEYS");
  if (path == nullptr || *path == '\0') return;
  std::string text;
  std::string error;
  if (!readSmallFile(path, text, error)) {
    std::fprintf(stderr, "pelmar: cannot read the key script %s: %s\n", path, error.c_str());
    std::fflush(stderr);
    std::_Exit(125);
  }
  if (!headless().addScript(text, &error)) {
    std::fprintf(stderr, "pelmar: key script %s, %s\n", path, error.c_str());
    std::fflush(stderr);
    std::_Exit(125);
  }
}

}  // namespace plat::detail

namespace plat::headless {

void reset() {
  detail::setBackend(&detail::headless());
  detail::headless().reset();
  detail::resetKeyboard();
  detail::resetTimer();
  detail::resetGraphics();
}

bool addScript(std::string_view script, std::string* error) { return detail::headless().addScript(script, error); }

void pushKey(std::uint16_t key_word, std::uint16_t shift_state) { detail::postKey(key_word, shift_state); }

void advanceTicks(int count) {
  for (int i = 0; i < count; ++i) detail::runTick();
}

int beepCount() { return detail::headless().beeps(); }

std::size_t pendingItems() { return detail::headless().pending(); }

}  // namespace plat::headless
