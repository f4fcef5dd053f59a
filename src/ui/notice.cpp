// Notices: a framed box of centred lines in the middle of the screen, over
// whatever is there, which goes again leaving the screen as it was.
#include "ui/notice.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>

#include "base/tlgmem.h"
#include "platform/graphics.h"
#include "platform/keyboard.h"
#include "ui/win.h"

namespace {

constexpr int kCentreX = 320;
constexpr int kCentreY = 100;
constexpr int kLineSpacing = 12;
// A wider first line would make a box wider than the screen.
constexpr std::size_t kMaxFirstLine = 77;
constexpr const char* kAnyKeyPrompt = "Type any key to continue";
constexpr const char* kYesNoPrompt = "Press Y for yes, N for no";

std::uint8_t* ScreenBuffer = nullptr;  // what the box covers; null when none is up
std::int16_t x = 0;
std::int16_t y = 0;
std::int16_t NWidth = 0;
std::int16_t NHeight = 0;
std::int16_t linenum = 1;
NoticeObserver observer = nullptr;

void tellObserver(std::string_view first, int wait) {
  if (observer == nullptr) return;
  std::array<char, kMaxFirstLine + 1> text{};
  std::copy_n(first.begin(), std::min(first.size(), kMaxFirstLine), text.begin());
  observer(text.data(), wait);
}

void drawLine(std::string_view text, int line) {
  const int left = kCentreX - 4 * static_cast<int>(text.size());
  plat::gfx::setColor(plat::gfx::kWhite);
  plat::gfx::outTextXY(left, kCentreY - NHeight + kLineSpacing * line, text);
}

}  // namespace

std::uint8_t makeNotice(const char* Notice, int lines, int wait) {
  if (ScreenBuffer != nullptr) noticeDown();
  if (wait != 0) ++lines;
  std::string_view first(Notice != nullptr ? Notice : "");
  if (first.size() > kMaxFirstLine) first = first.substr(0, kMaxFirstLine);
  std::size_t width = first.size();
  if (wait == 1) width = std::max(width, std::string_view(kAnyKeyPrompt).size());
  if (wait == 2) width = std::max(width, std::string_view(kYesNoPrompt).size());
  NHeight = static_cast<std::int16_t>(6 * lines + 5);
  NWidth = static_cast<std::int16_t>(4 * static_cast<int>(width) + 10);

  const int left = kCentreX - NWidth;
  const int top = kCentreY - NHeight;
  const int right = kCentreX + NWidth;
  const int bottom = kCentreY + NHeight;
  ScreenBuffer = getScreenRec(left, top, right, bottom);
  clearArea(left, top, right, bottom);
  plat::gfx::setColor(plat::gfx::kWhite);
  plat::gfx::setLineStyle(plat::gfx::LineStyle::Solid, 0, 1);
  plat::gfx::rectangle(left, top, right, bottom);

  linenum = 1;
  drawLine(first, linenum);
  x = static_cast<std::int16_t>(left);
  y = static_cast<std::int16_t>(top);
  tellObserver(first, wait);

  if (wait == 1) {
    addToNotice(kAnyKeyPrompt);
    WaitForKey();
    return 0;
  }
  if (wait == 2) {
    addToNotice(kYesNoPrompt);
    const int answer = plat::kbd::getch();
    if (answer == 0) {
      plat::kbd::getch();  // the second code of a key without a character
      return 0;
    }
    return answer == 'y' || answer == 'Y' ? 1 : 0;
  }
  return 0;
}

void addToNotice(const char* notice) {
  ++linenum;
  drawLine(notice != nullptr ? notice : "", linenum);
}

void noticeDown() {
  if (ScreenBuffer != nullptr) {
    putScreenRec(x, y, ScreenBuffer, plat::gfx::PutOp::Copy);
    TLGfree(ScreenBuffer);
  }
  ScreenBuffer = nullptr;
  linenum = 1;
}

void setNoticeObserver(NoticeObserver new_observer) { observer = new_observer; }

void WaitForKey() {
  if (plat::kbd::getch() == 0) plat::kbd::getch();
}

const EngineNotices kScreenNotices{makeNotice, addToNotice, noticeDown, WaitForKey};
