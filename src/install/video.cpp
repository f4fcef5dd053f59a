// VIDEO: text-mode selection screens.
#include "install/video.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace con = plat::con;

text_info vi{};
unsigned char rv_attr = 0x70;
int oldxl = 0;
int oldxr = 0;
int oldyt = 0;
int oldyb = 0;

constexpr int kEnter = 13;
constexpr int kEscape = 27;
constexpr int kBackspace = 8;
constexpr int kScanLeft = 0x4B;
constexpr int kScanRight = 0x4D;
constexpr int kScanUp = 0x48;
constexpr int kScanDown = 0x50;

// A key as getch delivers it: the character, or 0 and the scan code.
struct Key {
  int ch;
  int scan;
};

Key ReadKey() {
  const int ch = con::getch();
  if (ch != 0) return Key{ch, 0};
  return Key{0, con::getch()};
}

void FullWindow() { con::window(vi.winleft, vi.wintop, vi.winright, vi.winbottom); }

void PutAt(int x, int y, const char* text, unsigned char attr) {
  con::textattr(attr);
  con::gotoxy(x, y);
  con::cputs(text);
}

}  // namespace

const text_info& VideoInfo() { return vi; }
unsigned char VideoReverse() { return rv_attr; }

void VideoInit() {
  vi = con::gettextinfo();
  const int f = std::min(vi.attribute & 0x0F, 7);
  const int b = (vi.attribute & 0x70) >> 4;
  rv_attr = static_cast<unsigned char>((f << 4) | b);
}

void box_window() {
  const text_info ti = con::gettextinfo();
  const int w = ti.winright - ti.winleft + 1;
  const int h = ti.winbottom - ti.wintop + 1;
  if (w < 3 || h < 2) return;
  con::textattr(vi.attribute);
  con::gotoxy(1, 1);
  con::putch(0xC9);
  for (int i = 0; i < w - 3; ++i) con::putch(0xCD);
  con::putch(0xBB);
  for (int y = 2; y <= h - 2; ++y) {
    con::gotoxy(1, y);
    con::putch(0xBA);
    con::gotoxy(w - 1, y);
    con::putch(0xBA);
  }
  con::gotoxy(1, h - 1);
  con::putch(0xC8);
  for (int i = 0; i < w - 3; ++i) con::putch(0xCD);
  con::putch(0xBC);
}

void Description(int row, const char* text) {
  if (oldxl != 0 && oldxr != 0 && oldyt != 0 && oldyb != 0 && oldyt == row) {
    con::window(oldxl, oldyt, oldxr, oldyb);
    con::textattr(vi.attribute);
    con::clrscr();
  }
  const int len = static_cast<int>(std::strlen(text));
  int w = (vi.winright - vi.winleft) - 10;
  if (len + 6 < w) w = len + 6;
  const int h = (len + w - 1) / w;
  const int xl = (vi.screenwidth - w) / 2;
  const int xr = (vi.screenwidth + w) / 2;
  // A box reaching past the screen's last row is cut there, so that the
  // console keeps the window (it would ignore one off the screen).
  if (row < 1 || row > vi.screenheight) return;
  con::window(xl, row, xr, std::min(row + h + 2, vi.screenheight));
  con::textattr(vi.attribute);
  con::clrscr();
  box_window();
  oldxl = xl;
  oldxr = xr;
  oldyt = row;
  oldyb = std::min(row + h + 1, vi.screenheight);

  con::gotoxy(4, 2);
  int budget = w - 4;
  std::string words(text);
  std::size_t pos = 0;
  while (pos < words.size()) {
    const std::size_t end = std::min(words.find(' ', pos), words.size());
    const std::string word = words.substr(pos, end - pos);
    pos = end + 1;
    if (word.empty()) continue;
    const int wl = static_cast<int>(word.size());
    if (budget <= wl) {
      con::cputs("\r\n");
      con::gotoxy(4, con::wherey());
      budget = w - 4;
    }
    con::cputs(word.c_str());
    con::putch(' ');
    budget -= wl + 1;
  }
}

int Select(int row, const char* options) {
  const int n = static_cast<int>(std::strlen(options));
  const int s = (n % 2 != 0) ? n + 1 : n + 2;
  if (n == 0 || s + 1 > vi.screenwidth) return -1;
  con::window((vi.screenwidth - s) / 2, row, (vi.screenwidth + s) / 2, row);
  con::textattr(rv_attr);
  con::clrscr();
  con::gotoxy(2, 1);
  for (int i = 0; i < n; ++i) con::putch(static_cast<unsigned char>(options[i]));
  int choice = 0;
  auto draw = [&](int i, unsigned char attr) {
    con::textattr(attr);
    con::gotoxy(2 + i, 1);
    con::putch(static_cast<unsigned char>(options[i]));
  };
  draw(choice, vi.attribute);
  for (;;) {
    const Key key = ReadKey();
    if (key.ch == kEnter) break;
    if (key.ch != 0) continue;
    if (key.scan == kScanLeft || key.scan == kScanRight) {
      draw(choice, rv_attr);
      if (key.scan == kScanLeft) {
        choice = choice == 0 ? n - 1 : choice - 1;
      } else {
        choice = choice == n - 1 ? 0 : choice + 1;
      }
      draw(choice, vi.attribute);
    }
  }
  con::textattr(vi.attribute);
  return choice;
}

std::string GetStrField(int row, const char* defstr, int len) {
  int s = len != 0 ? len : static_cast<int>(std::strlen(defstr));
  if (s % 2 != 0) ++s;
  s = std::max(0, std::min(s, vi.screenwidth - 2));
  std::vector<char> buffer(static_cast<std::size_t>(s) + 1, '\0');
  std::strncpy(buffer.data(), defstr, static_cast<std::size_t>(s));

  con::window((vi.screenwidth - s) / 2, row, (vi.screenwidth + s) / 2, row);
  con::textattr(rv_attr);
  con::clrscr();
  con::cputs(buffer.data());
  for (;;) {
    const Key key = ReadKey();
    const int x = con::wherex();
    if (key.ch == kEnter) break;
    if (key.ch == 0) {
      if (key.scan == kScanLeft) con::gotoxy(x - 1, 1);
      if (key.scan == kScanRight) con::gotoxy(x + 1, 1);
    } else if (key.ch == kBackspace) {
      if (x > 1) {
        con::gotoxy(x - 1, 1);
        con::putch(' ');
        con::gotoxy(x - 1, 1);
      }
    } else if (key.ch == kEscape) {
      con::gotoxy(1, 1);
      con::clreol();
    } else if (key.ch >= 0x20 && key.ch < 0x7F && x <= s) {
      // A character in the field's last column (past its s characters)
      // would make the console wrap; the field takes no more than s.
      con::putch(key.ch);
      buffer[static_cast<std::size_t>(x - 1)] = static_cast<char>(key.ch);
    }
  }
  const int x = std::clamp(con::wherex(), 1, s + 1);
  buffer[static_cast<std::size_t>(x - 1)] = '\0';
  return std::string(buffer.data());
}

namespace {

// The key loop of a menu of options laid out by `place` (the column and
// row of option i): the back and forward arrows move the reverse-video bar
// round the options, with the description of the marked option at
// `desc_row`; Enter answers the marked option, Escape -1.
template <class Place>
int PickOption(const char* const options[], const char* const option_desc[], int option_cnt,
               int desc_row, int back_scan, int forward_scan, Place place) {
  const auto show = [&](int i, unsigned char attribute) {
    const auto [x, y] = place(i);
    PutAt(x, y, options[i], attribute);
  };
  for (int i = 0; i < option_cnt; ++i) show(i, vi.attribute);
  int choice = 0;
  const auto highlight = [&](int i) {
    show(i, rv_attr);
    if (option_desc != nullptr) Description(desc_row, option_desc[i]);
    FullWindow();
  };
  highlight(choice);
  for (;;) {
    const Key key = ReadKey();
    if (key.ch == kEnter) break;
    if (key.ch == kEscape) {
      choice = -1;
      break;
    }
    if (key.ch == 0 && (key.scan == back_scan || key.scan == forward_scan)) {
      show(choice, vi.attribute);
      if (key.scan == back_scan) {
        choice = choice == 0 ? option_cnt - 1 : choice - 1;
      } else {
        choice = choice == option_cnt - 1 ? 0 : choice + 1;
      }
      highlight(choice);
    }
  }
  con::textattr(vi.attribute);
  return choice;
}

}  // namespace

int SelectStrH(int row, const char* const options[], const char* const option_desc[],
               int option_cnt) {
  const int t = option_cnt * 15;
  if (option_cnt < 1 || vi.screenwidth < t) return -1;
  con::textattr(vi.attribute);
  FullWindow();
  return PickOption(options, option_desc, option_cnt, row + 2, kScanLeft, kScanRight,
                    [t, row](int i) { return std::pair{t / 2 + 15 * i, row}; });
}

int SelectStrV(int row, const char* const options[], const char* const option_desc[],
               int option_cnt) {
  int m = 0;
  for (int i = 0; i < option_cnt; ++i) m = std::max(m, static_cast<int>(std::strlen(options[i])));
  if (option_cnt < 1 || vi.screenheight < option_cnt || vi.screenwidth < m) return -1;
  con::textattr(vi.attribute);
  FullWindow();
  const int column = (vi.screenwidth - m) / 2;
  return PickOption(options, option_desc, option_cnt, row + option_cnt + 8, kScanUp, kScanDown,
                    [column, row](int i) { return std::pair{column, row + 1 + i}; });
}
