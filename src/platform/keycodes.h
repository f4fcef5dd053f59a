// BIOS key words of the keys the programs use.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace plat::key {

inline constexpr std::uint16_t kEscape = 0x011B;
inline constexpr std::uint16_t kEnter = 0x1C0D;
inline constexpr std::uint16_t kBackspace = 0x0E08;
inline constexpr std::uint16_t kTab = 0x0F09;
inline constexpr std::uint16_t kSpace = 0x3920;
inline constexpr std::uint16_t kUp = 0x4800;
inline constexpr std::uint16_t kDown = 0x5000;
inline constexpr std::uint16_t kLeft = 0x4B00;
inline constexpr std::uint16_t kRight = 0x4D00;
inline constexpr std::uint16_t kHome = 0x4700;
inline constexpr std::uint16_t kEnd = 0x4F00;
inline constexpr std::uint16_t kPgUp = 0x4900;
inline constexpr std::uint16_t kPgDn = 0x5100;
inline constexpr std::uint16_t kInsert = 0x5200;
inline constexpr std::uint16_t kDelete = 0x5300;
inline constexpr std::uint16_t kCtrlN = 0x310E;
inline constexpr std::uint16_t kF1 = 0x3B00;  // F1..F10 are 0x3B00..0x4400
inline constexpr std::uint16_t kF10 = 0x4400;

// A keystroke as the BIOS reports it: the key word and the shift state.
struct Stroke {
  std::uint16_t word;
  std::uint16_t shift;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

// The keystroke that types an ASCII character on a US keyboard: printable
// characters 32..126 (shifted ones, capitals and ) ( | & % ~ < > { } * " +
// and the like carry the left-shift bit), and '\r' (Enter), '\t' (Tab),
// '\b' (Backspace), 0x1B (Escape). Nothing for other characters.
std::optional<Stroke> strokeForChar(char c);

// The keystroke of a key name, ignoring case: F1..F10, Shift-F1.., Ctrl-F1..,
// Alt-F1.., Alt-A..Alt-Z, Alt-0..Alt-9, Ctrl-A..Ctrl-Z (character = letter
// - 64, so Ctrl-N is 0x310E), Enter, Esc (Escape), Tab, Shift-Tab,
// Backspace, Space, Up, Down, Left, Right, Home, End, PgUp, PgDn, Ins
// (Insert), Del (Delete), Ctrl-Left, Ctrl-Right, Ctrl-Home, Ctrl-End,
// Ctrl-PgUp, Ctrl-PgDn. Nothing for an unknown name.
std::optional<Stroke> strokeForName(std::string_view name);

}  // namespace plat::key
