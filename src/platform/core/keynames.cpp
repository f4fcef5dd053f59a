// Key names and characters as BIOS keystrokes (US layout scan codes).
#include <array>
#include <cctype>
#include <string>

#include "platform/keyboard.h"
#include "platform/keycodes.h"

namespace plat::key {
namespace {

struct CharKey {
  char plain;
  char shifted;
  std::uint8_t scan;
};

// The keys that type characters, with their unshifted and shifted character.
constexpr std::array<CharKey, 47> kCharKeys = {{
    {'`', '~', 0x29},  {'1', '!', 0x02},  {'2', '@', 0x03},  {'3', '#', 0x04},  {'4', '$', 0x05},
    {'5', '%', 0x06},  {'6', '^', 0x07},  {'7', '&', 0x08},  {'8', '*', 0x09},  {'9', '(', 0x0A},
    {'0', ')', 0x0B},  {'-', '_', 0x0C},  {'=', '+', 0x0D},  {'q', 'Q', 0x10},  {'w', 'W', 0x11},
    {'e', 'E', 0x12},  {'r', 'R', 0x13},  {'t', 'T', 0x14},  {'y', 'Y', 0x15},  {'u', 'U', 0x16},
    {'i', 'I', 0x17},  {'o', 'O', 0x18},  {'p', 'P', 0x19},  {'[', '{', 0x1A},  {']', '}', 0x1B},
    {'\\', '|', 0x2B}, {'a', 'A', 0x1E},  {'s', 'S', 0x1F},  {'d', 'D', 0x20},  {'f', 'F', 0x21},
    {'g', 'G', 0x22},  {'h', 'H', 0x23},  {'j', 'J', 0x24},  {'k', 'K', 0x25},  {'l', 'L', 0x26},
    {';', ':', 0x27},  {'\'', '"', 0x28}, {'z', 'Z', 0x2C},  {'x', 'X', 0x2D},  {'c', 'C', 0x2E},
    {'v', 'V', 0x2F},  {'b', 'B', 0x30},  {'n', 'N', 0x31},  {'m', 'M', 0x32},  {',', '<', 0x33},
    {'.', '>', 0x34},  {'/', '?', 0x35},
}};

std::optional<std::uint8_t> scanOfLetter(char letter) {
  const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(letter)));
  for (const auto& k : kCharKeys)
    if (k.plain == lower && lower >= 'a' && lower <= 'z') return k.scan;
  return std::nullopt;
}

std::string lowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// "f1".."f10" -> 1..10.
std::optional<int> functionKeyNumber(std::string_view name) {
  if (name.size() < 2 || name.size() > 3 || name[0] != 'f') return std::nullopt;
  int n = 0;
  for (std::size_t i = 1; i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return std::nullopt;
    n = n * 10 + (name[i] - '0');
  }
  if (n < 1 || n > 10) return std::nullopt;
  return n;
}

struct NamedKey {
  std::string_view name;
  std::uint16_t word;
  std::uint16_t shift;
};

constexpr std::array<NamedKey, 29> kNamedKeys = {{
    {"enter", kEnter, 0},
    {"return", kEnter, 0},
    {"esc", kEscape, 0},
    {"escape", kEscape, 0},
    {"tab", kTab, 0},
    {"shift-tab", 0x0F00, kbd::kLeftShift},
    {"backspace", kBackspace, 0},
    {"space", kSpace, 0},
    {"up", kUp, 0},
    {"down", kDown, 0},
    {"left", kLeft, 0},
    {"right", kRight, 0},
    {"home", kHome, 0},
    {"end", kEnd, 0},
    {"pgup", kPgUp, 0},
    {"pageup", kPgUp, 0},
    {"pgdn", kPgDn, 0},
    {"pagedown", kPgDn, 0},
    {"ins", kInsert, 0},
    {"insert", kInsert, 0},
    {"del", kDelete, 0},
    {"delete", kDelete, 0},
    {"ctrl-left", 0x7300, kbd::kCtrl},
    {"ctrl-right", 0x7400, kbd::kCtrl},
    {"ctrl-home", 0x7700, kbd::kCtrl},
    {"ctrl-end", 0x7500, kbd::kCtrl},
    {"ctrl-pgup", 0x8400, kbd::kCtrl},
    {"ctrl-pgdn", 0x7600, kbd::kCtrl},
    {"ctrl-enter", 0x1C0A, kbd::kCtrl},
}};

}  // namespace

std::optional<Stroke> strokeForChar(char c) {
  switch (c) {
    case '\r': return Stroke{kEnter, 0};
    case '\t': return Stroke{kTab, 0};
    case '\b': return Stroke{kBackspace, 0};
    case 0x1B: return Stroke{kEscape, 0};
    case ' ': return Stroke{kSpace, 0};
    default: break;
  }
  for (const auto& k : kCharKeys) {
    const auto ch = static_cast<std::uint8_t>(c);
    if (k.plain == c) return Stroke{static_cast<std::uint16_t>(k.scan << 8 | ch), 0};
    if (k.shifted == c) return Stroke{static_cast<std::uint16_t>(k.scan << 8 | ch), kbd::kLeftShift};
  }
  return std::nullopt;
}

std::optional<Stroke> strokeForName(std::string_view name) {
  const std::string n = lowerCase(name);
  for (const auto& k : kNamedKeys)
    if (k.name == n) return Stroke{k.word, k.shift};

  if (const auto f = functionKeyNumber(n)) {
    const int fn = *f - 1;
    return Stroke{static_cast<std::uint16_t>((0x3B + fn) << 8), 0};
  }
  const auto dash = n.find('-');
  if (dash == std::string::npos) return std::nullopt;
  const std::string_view prefix = std::string_view(n).substr(0, dash);
  const std::string_view rest = std::string_view(n).substr(dash + 1);

  if (const auto f = functionKeyNumber(rest)) {
    const int fn = *f - 1;
    if (prefix == "shift") return Stroke{static_cast<std::uint16_t>((0x54 + fn) << 8), kbd::kLeftShift};
    if (prefix == "ctrl") return Stroke{static_cast<std::uint16_t>((0x5E + fn) << 8), kbd::kCtrl};
    if (prefix == "alt") return Stroke{static_cast<std::uint16_t>((0x68 + fn) << 8), kbd::kAlt};
    return std::nullopt;
  }
  if (rest.size() != 1) return std::nullopt;
  const char c = rest[0];
  if (prefix == "alt") {
    if (const auto scan = scanOfLetter(c)) return Stroke{static_cast<std::uint16_t>(*scan << 8), kbd::kAlt};
    // Alt with the digit row: 0x78 for 1 .. 0x81 for 0.
    if (c >= '1' && c <= '9') return Stroke{static_cast<std::uint16_t>((0x78 + (c - '1')) << 8), kbd::kAlt};
    if (c == '0') return Stroke{0x8100, kbd::kAlt};
    return std::nullopt;
  }
  if (prefix == "ctrl") {
    if (const auto scan = scanOfLetter(c)) {
      const auto character = static_cast<std::uint16_t>(c - 'a' + 1);
      return Stroke{static_cast<std::uint16_t>(*scan << 8 | character), kbd::kCtrl};
    }
    return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace plat::key
