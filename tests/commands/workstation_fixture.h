// The workstation on the sample corpus: the main screen brought up as
// start-up brings it up, the corpus index loaded from drive D:, and helpers
// that type keys together with the answers to the notices they raise and
// compare a notice on the screen with the one that was meant.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/config.h"
#include "base/config_fixture.h"
#include "base/tlgmem.h"
#include "commands/main_screen_fixture.h"
#include "commands/selection.h"
#include "commands/textcmd.h"
#include "corpus/awlst.h"
#include "corpus/init.h"
#include "platform/graphics.h"
#include "platform/headless.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "search/work.h"
#include "ui/entry.h"
#include "ui/golden.h"
#include "ui/list.h"
#include "ui/notice.h"

namespace workstation {

namespace fs = std::filesystem;

inline const fs::path kSampleCorpus = fs::path(PELMAR_BINARY_DIR) / "samples/corpus";

// The program directory of the run: pelmar.cfg naming drive D: as the
// CD-ROM, which the machine profile maps to the sample corpus.
class ProgramDir {
 public:
  ProgramDir() : dir_(fs::temp_directory_path() / ("pelmar_commands_" + std::to_string(getpid()))) {
    fs::create_directories(dir_);
    config_fixture::WriteCdromConfig(dir_);
    old_ = fs::current_path();
    fs::current_path(dir_);
  }
  ~ProgramDir() {
    fs::current_path(old_);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  ProgramDir(const ProgramDir&) = delete;
  ProgramDir& operator=(const ProgramDir&) = delete;
  const fs::path& dir() const { return dir_; }
  void mapDrives() const {
    plat::machine::loadFromText("drive C = " + dir_.string() + "\ndrive D = " +
                                    kSampleCorpus.string() + "\ncurrent_drive = C\n",
                                "/");
  }

 private:
  fs::path dir_;
  fs::path old_;
};

// The selection as start-up leaves it.
inline void ClearSelection() {
  FreeAll();
  word_is_set = 0;
  work_is_set = 0;
  work_is_open = 0;
  text_search = 0;
  auth_index = 0;
  work_index = 0;
  num_f_works = 0;
}

class Workstation : public mainscreen::MainScreen {
 protected:
  static void SetUpTestSuite() { program_ = new ProgramDir; }
  static void TearDownTestSuite() {
    delete program_;
    program_ = nullptr;
    plat::machine::reset();
  }

  void SetUp() override {
    ASSERT_TRUE(fs::exists(kSampleCorpus / "TLGAWLST.INX")) << "build the sample_corpus target";
    ClearSelection();
    program_->mapDrives();
    MainScreen::SetUp();
    // A key read that the test did not give would end the program quietly.
    plat::setBreakHandler([] {
      std::fputs("a command read a key that the test did not give\n", stderr);
      std::_Exit(3);
      return 0;
    });
    SetNewContext();
    Initialize();
    shots_ = program_->dir() / "shots";
    fs::create_directories(shots_);
  }
  void TearDown() override {
    ClearSelection();
    plat::setBreakHandler(nullptr);
  }

  // Types the key and, for each notice it raises that waits, takes a
  // picture of the screen and answers with Space. Expects every answer to
  // have been read: as many notices waited as were announced.
  std::vector<fs::path> keyAnswering(const std::string& name, int notices = 0) {
    std::string script = name + "\n";
    std::vector<fs::path> pictures;
    for (int i = 0; i < notices; ++i) {
      pictures.push_back(shots_ / ("notice" + std::to_string(++shot_count_) + ".png"));
      script += "idle\nshot " + pictures.back().string() + "\nSpace\n";
    }
    EXPECT_TRUE(plat::headless::addScript(script)) << script;
    keyLoopStep();
    EXPECT_EQ(plat::headless::pendingItems(), 0u) << name << ": fewer notices waited";
    return pictures;
  }
  // The key raises one waiting notice: its picture.
  fs::path keyWithNotice(const std::string& name) { return keyAnswering(name, 1).at(0); }

  // Whether the picture shows what `draw` puts on an empty screen (a
  // notice, say): every pixel of the smallest rectangle that holds all it
  // draws, as it draws it. The screen is left as it was.
  template <class Draw>
  static testing::AssertionResult PictureShowsDrawing(const fs::path& picture,
                                                      const std::string& what, Draw draw) {
    const auto shown = golden::readPng(picture);
    if (shown.empty()) return testing::AssertionFailure() << "no picture " << picture;
    std::uint8_t* saved = getScreenRec(0, 0, plat::gfx::kWidth - 1, plat::gfx::kHeight - 1);
    clearArea(0, 0, plat::gfx::kWidth - 1, plat::gfx::kHeight - 1);
    draw();
    const auto meant = plat::gfx::snapshot();
    noticeDown();
    putScreenRec(0, 0, saved, plat::gfx::PutOp::Copy);
    TLGfree(saved);
    int left = plat::gfx::kWidth, right = -1, top = plat::gfx::kHeight, bottom = -1;
    for (int y = 0; y < plat::gfx::kHeight; ++y) {
      for (int x = 0; x < plat::gfx::kWidth; ++x) {
        if (meant[static_cast<std::size_t>(y * plat::gfx::kWidth + x)] == 0) continue;
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
      }
    }
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) {
        const auto i = static_cast<std::size_t>(y * plat::gfx::kWidth + x);
        if ((shown[i] != 0) != (meant[i] != 0)) {
          return testing::AssertionFailure()
                 << picture << " differs from " << what << " at " << x << "," << y;
        }
      }
    }
    return testing::AssertionSuccess();
  }

  // Whether the picture shows the notice of `lines` lines with this text
  // that waits for a key, exactly as makeNotice draws it: the box and all
  // that is inside it. The screen is left as it was.
  static testing::AssertionResult NoticeShows(const fs::path& picture, const char* text,
                                              int lines) {
    return PictureShowsDrawing(picture, std::string("the notice \"") + text + "\"", [&] {
      plat::headless::pushKey(0x3920);
      makeNotice(text, lines, 1);
    });
  }

  static const List& pickList(Handle entry) { return *HandleRecord<List>(EntryListHandle(entry)); }
  static bool listShown(Handle entry) { return pickList(entry).screenMap != nullptr; }
  static std::vector<std::string> items(Handle entry) {
    const List& l = pickList(entry);
    std::vector<std::string> out;
    for (int i = 0; i < l.ListSize; ++i)
      out.emplace_back(l.list[i] != nullptr ? l.list[i] : "(null)");
    return out;
  }
  // Selects item n of the shown pick list with the arrow keys and Enter.
  void choose(int n) {
    for (int i = 0; i < n; ++i) key("Down");
    key("Enter");
  }
  // The Cit. entry's citation of the current line, after the full stops of
  // the empty levels.
  static std::string cit() {
    std::string c = value(cit_entry);
    while (!c.empty() && c.front() == '.') c.erase(c.begin());
    return c;
  }

  static ProgramDir* program_;
  fs::path shots_;
  int shot_count_ = 0;
};

inline ProgramDir* Workstation::program_ = nullptr;

}  // namespace workstation
