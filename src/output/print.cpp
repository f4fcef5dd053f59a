// PRINT: printing the current passage and the canon entry through the
// active table of printer operations.
#include "output/print.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include "canon/canon.h"
#include "citation/citation.h"
#include "output/epson_fx.h"
#include "platform/printer.h"
#include "search/work.h"

PrintStruc prin_funcs = {};
std::int16_t page_line = 0;

namespace {

bool DriverSelected() { return prin_funcs.PrintStr != nullptr; }

void Print(const char* text) { prin_funcs.PrintStr(text, static_cast<int>(std::strlen(text))); }

void FormFeed() {
  prin_funcs.FormFeed();
  page_line = 0;
}

bool TextGoesOn(const char* text) {
  const auto c = static_cast<unsigned char>(*text);
  return c != 0 && c < 0x80;
}

}  // namespace

void SelectPrinter(int prn) {
  if (prn != epson_fx) {
    return;
  }
  prin_funcs = PrintStruc{
      FX_Setup,    FX_PrintStr, FX_InitPrinter,  FX_HomePrinter,   FX_SelectFont,
      FX_FormFeed, FX_LineFeed, FX_FlushPrinter, FX_XlateBetaLine,
  };
  prin_funcs.Setup();
}

void InitializePrinter(int font) {
  if (!DriverSelected()) {
    return;
  }
  prin_funcs.InitPrinter();
  prin_funcs.SelectFont(font);
  prin_funcs.FlushPrinter();
}

int PingPrinter(std::int16_t port) {
  if (port == -1) {
    return 0;
  }
  const int status = plat::printer::status(port);
  if (status == 0) {
    return 0;
  }
  if ((status & (plat::printer::kTimeOut | plat::printer::kIoError | plat::printer::kOutOfPaper)) !=
      0) {
    return 0;
  }
  return 1;
}

void PrintContext(const std::uint8_t* const* line_index, std::int16_t line_count,
                  std::int16_t line_number, std::int16_t context) {
  if (!DriverSelected()) {
    return;
  }
  std::array<char, kCitStrSize> cit{};
  CitStrfromStruc(WorkCitStruct(), cit.data(), cit.size());
  prin_funcs.SelectFont(latin);
  Print(cit.data());
  prin_funcs.LineFeed();
  prin_funcs.LineFeed();
  prin_funcs.SelectFont(greek);
  page_line = static_cast<std::int16_t>(page_line + 2);

  const int first = std::max(line_number - context, 0);
  const int last = std::min<int>(line_number + context, line_count);
  // A passage that would not fit on the rest of the page starts a new one;
  // within the passage a new page starts only when this one is full.
  if (page_line + 2 * context > kPageLines) {
    FormFeed();
  }
  std::array<BETALETTER, kPrintLineLetters> letters{};
  std::array<char, kPrintLineBuffer> out{};
  for (int line = first; line <= last; ++line) {
    const auto* text = reinterpret_cast<const char*>(line_index[line]);
    if (text == nullptr) {
      continue;
    }
    do {
      if (page_line >= kPageLines) {
        FormFeed();
      }
      std::int16_t count = 0;
      text = GetBetaLine(text, letters, kPrintLineLetters, &count);
      const int len = prin_funcs.XlateBetaLine(letters.data(), out.data(), count);
      prin_funcs.PrintStr(out.data(), len);
      page_line = static_cast<std::int16_t>(page_line + 1);
    } while (line != last && TextGoesOn(text));
  }

  prin_funcs.LineFeed();
  Print("__________");
  prin_funcs.LineFeed();
  prin_funcs.LineFeed();
  prin_funcs.LineFeed();
  page_line = static_cast<std::int16_t>(page_line + 4);
}

int PrintCanon() {
  if (!DriverSelected()) {
    return 0;
  }
  CanBibInit();
  char** biblio = CanBibGetBiblio(Work.author_num, Work.work_num);
  prin_funcs.SelectFont(latin);
  prin_funcs.PrintStr("\n\n******************************\n\n", 34);
  prin_funcs.PrintStr("  TLG Canon Bibliography\n", 25);
  for (int i = 0; i < kCanBibLines && biblio[i] != nullptr; ++i) {
    std::array<char, kCanBibLineMax + 2> line{};
    std::snprintf(line.data(), line.size(), "%s\n", biblio[i]);
    Print(line.data());
  }
  prin_funcs.LineFeed();
  prin_funcs.PrintStr("--------------", 14);
  prin_funcs.LineFeed();
  prin_funcs.FlushPrinter();
  CanBibFree();
  return 1;
}
