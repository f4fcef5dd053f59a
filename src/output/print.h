// PRINT: printing the current passage and the canon entry through the
// active table of printer operations.
//
// The passage is the dotted citation of the open work's current line in
// the printer's own characters, then the lines around it in Greek, then a
// rule. page_line counts the lines printed on the current page; it runs on
// across print commands and a form feed starts a new page when a passage
// would not fit on this one (kPageLines lines) or the page is full.
#pragma once

#include <cstdint>

#include "ui/greek.h"

// The printer operations; each answers a 16-bit integer.
struct PrintStruc {
  // Reads what the driver needs (the Epson FX driver: its font file).
  std::int16_t (*Setup)();
  // Sends len bytes; "&" and "$" switch to the built-in and the Greek
  // character set instead of being sent.
  std::int16_t (*PrintStr)(const char* str, int len);
  std::int16_t (*InitPrinter)();
  std::int16_t (*HomePrinter)();
  std::int16_t (*SelectFont)(int font);
  std::int16_t (*FormFeed)();
  std::int16_t (*LineFeed)();
  std::int16_t (*FlushPrinter)();
  // Translates `count` letter records into printer bytes in `out`, ended
  // by a line end and a NUL; answers the number of bytes before the NUL.
  std::int16_t (*XlateBetaLine)(const BETALETTER* letters, char* out, int count);
};

// The printer kinds.
enum prn_devs { epson_fx = 0 };
// The character sets: the downloaded Greek set, the printer's built-in
// characters, and a letter-quality Greek set that no driver supports yet.
enum fonts { greek = 0, latin = 1, nlq_greek = 2 };

// The active driver; all null until SelectPrinter.
extern PrintStruc prin_funcs;
// Lines printed on the current page since the last form feed.
extern std::int16_t page_line;
inline constexpr int kPageLines = 60;
// The letters read for one printed line, and the buffer of its printer
// bytes.
inline constexpr int kPrintLineLetters = 80;
inline constexpr int kPrintLineBuffer = 300;

// Makes `prn`'s driver the active one and runs its Setup; another kind
// changes nothing.
void SelectPrinter(int prn);
// Resets the printer, selects `font` and flushes.
void InitializePrinter(int font);
// 1 when the printer on BIOS port `port` is ready: the port is not -1, its
// status is not 0 and reports no time-out, I/O error or paper out.
int PingPrinter(std::int16_t port);
// Prints the citation of the open work's current line and its lines from
// line_number - context to line_number + context, clipped to 0 and
// line_count (the index of the last line); line_index holds the lines'
// first text bytes. Long lines go on over further printed lines of 80
// letters, except the range's last line, which prints its first 80.
void PrintContext(const std::uint8_t* const* line_index, std::int16_t line_count,
                  std::int16_t line_number, std::int16_t context);
// Prints the canon entry of the open work. Answers 1; 0 when no driver is
// selected.
int PrintCanon();
