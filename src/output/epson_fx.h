// EPSON_FX: the driver for the Epson FX dot-matrix printer.
//
// Greek prints in a character set downloaded into the printer from the
// font file epson_fx.fxf in the current directory: kFxRecords records of
// kFxRecordSize bytes, each the character code it defines, the printer's
// attribute byte and 11 dot columns. Diacritics print over their letter
// after a backspace; the iota subscript prints after it, small and low.
// Every byte goes to the standard printer device as it is made.
#pragma once

#include <cstdint>

#include "ui/greek.h"

inline constexpr int kFxRecords = 83;
inline constexpr int kFxRecordSize = 13;
inline constexpr int kFxFontBytes = kFxRecords * kFxRecordSize;  // 1079
// The font buffer is larger than the file; its unread part stays zero.
inline constexpr int kFxFontBufSize = 1300;
inline constexpr const char* kFxFontFile = "epson_fx.fxf";

// The font file's contents once Setup has run, else null.
extern std::uint8_t* FX_font_buf;

std::int16_t FX_Setup();
std::int16_t FX_PrintStr(const char* str, int len);
std::int16_t FX_InitPrinter();
std::int16_t FX_HomePrinter();
// `latin` or `greek` (downloading the whole set again each time); any other
// font sends nothing and answers -1.
std::int16_t FX_SelectFont(int font);
std::int16_t FX_FormFeed();
std::int16_t FX_LineFeed();
std::int16_t FX_FlushPrinter();
// The translation keeps within `out`'s kPrintLineBuffer bytes: when the
// letters' bytes would not fit with the line end, the letters that do not
// fit are left out (only letters carrying many marks come close).
std::int16_t FX_XlateBetaLine(const BETALETTER* letters, char* out, int count);
// Sends one byte to the printer.
std::int16_t FX_PrintChar(std::uint8_t c);
