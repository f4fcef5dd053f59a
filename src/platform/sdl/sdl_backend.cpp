// The window backend: the main thread runs SDL's window and event loop, the
// program runs on a thread of its own, a third thread makes the 18.2 Hz
// tick. The window only presents the framebuffer and turns key events into
// BIOS key words. Built as a library of its own (pelmar_platform_sdl): a
// program that links it registers this backend while it starts.
#include <SDL.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/backend.h"
#include "platform/core/internal.h"
#include "platform/core/lock.h"
#include "platform/graphics.h"
#include "platform/keycodes.h"
#include "platform/sdl/sdl_keys.h"
#include "platform/timer.h"

namespace plat::detail {
namespace {

// The window shows each of the 640x200 pixels 2 wide and 2.4 high, the
// proportions of the default window; resizing keeps them (letterboxed).
constexpr int kLogicalWidth = 1280;
constexpr int kLogicalHeight = 480;
constexpr int kWindowWidth = 1280;
constexpr int kWindowHeight = 480;

constexpr int kSampleRate = 44100;

class SdlBackend final : public Backend {
 public:
  void feedKeyboard(KeyAsk ask) override;
  bool keysMayArrive() override { return true; }
  void beep(int frequency_hz, int duration_ms) override;
  void screenChanged() override;
  void stopTicks() override;
  void shutdown() override;

  bool open(const char* title, std::string& reason);
  // Opens the speaker's audio device; on the main thread, before the
  // program runs, since SDL starts its subsystems only there. Without a
  // device the speaker is silent.
  void openAudio();
  [[noreturn]] void eventLoop();
  void startTicks();

 private:
  void present(bool fetch);
  void tearDown();
  void handleKeyDown(const SDL_KeyboardEvent& key);
  void handleText(const char* text);

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  Uint32 present_event_ = 0;  // SDL user event types
  Uint32 teardown_event_ = 0;
  std::thread::id main_thread_;
  std::atomic<bool> present_pending_{false};
  std::uint64_t shown_generation_ = ~std::uint64_t{0};
  bool shown_open_ = false;
  std::vector<std::uint8_t> pixels_;

  // Tick thread.
  std::thread ticker_;
  std::mutex tick_mutex_;
  std::condition_variable tick_wake_;
  bool tick_stop_ = false;

  // End of the window.
  std::mutex teardown_mutex_;
  std::condition_variable torn_down_signal_;
  bool torn_down_ = false;

  // Speaker: the device opens paused and plays from the first tone on.
  std::mutex audio_mutex_;
  SDL_AudioDeviceID audio_ = 0;
  int audio_rate_ = kSampleRate;
  bool audio_playing_ = false;
};

SdlBackend& sdl() {
  static SdlBackend b;
  return b;
}

void raiseBreakElsewhere() {
  // The break handler may take the machine lock and end the process; the
  // event loop must go on meanwhile to take the window down.
  std::thread([] { requestBreak(); }).detach();
}

// A loop that does nothing but poll an empty keyboard would keep a processor
// busy. After a thousand empty polls in a row each following less than 5
// microseconds after the one before, every such poll rests a millisecond.
// Work that polls between steps (an Escape check between blocks) leaves
// far longer gaps and never rests.
void SdlBackend::feedKeyboard(KeyAsk ask) {
  using Clock = std::chrono::steady_clock;
  thread_local int quick_polls = 0;
  thread_local Clock::time_point last_poll;
  if (ask == KeyAsk::Wait || queuedKeys() > 0) {
    quick_polls = 0;
    return;
  }
  const auto now = Clock::now();
  const bool quick = now - last_poll < std::chrono::microseconds(5);
  last_poll = now;
  if (!quick) {
    quick_polls = 0;
    return;
  }
  if (++quick_polls < 1000) return;
  {
    LockReleaser release;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  last_poll = Clock::now();  // the rest is not the program's gap
}

bool SdlBackend::open(const char* title, std::string& reason) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // nearest neighbour
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    reason = SDL_GetError();
    return false;
  }
  // Without a display SDL may settle for a driver that shows nothing and
  // takes no keys; that is no window.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) {
    reason = std::string("no display, SDL video driver ") + (driver != nullptr ? driver : "none");
    SDL_Quit();
    return false;
  }
  window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWindowWidth, kWindowHeight,
                             SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (window_ != nullptr && renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (renderer_ != nullptr)
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, gfx::kWidth,
                                 gfx::kHeight);
  const Uint32 events = SDL_RegisterEvents(2);
  if (texture_ == nullptr || events == static_cast<Uint32>(-1)) {
    reason = SDL_GetError();
    if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
    if (window_ != nullptr) SDL_DestroyWindow(window_);
    renderer_ = nullptr;
    window_ = nullptr;
    SDL_Quit();
    return false;
  }
  present_event_ = events;
  teardown_event_ = events + 1;
  SDL_RenderSetLogicalSize(renderer_, kLogicalWidth, kLogicalHeight);
  SDL_StartTextInput();
  main_thread_ = std::this_thread::get_id();
  present(true);
  return true;
}

void SdlBackend::screenChanged() {
  if (present_pending_.exchange(true)) return;
  SDL_Event e;
  SDL_zero(e);
  e.type = present_event_;
  if (SDL_PushEvent(&e) != 1) present_pending_.store(false);
}

// Shows the screen; with `fetch`, first copies the framebuffer if it
// changed since it was last shown.
void SdlBackend::present(bool fetch) {
  if (fetch) {
    const std::uint64_t generation = gfx::generation();
    bool open = false;
    if (generation != shown_generation_) {
      if (!snapshotUnless(exiting(), pixels_, open)) return;
      shown_generation_ = generation;
      shown_open_ = open;
      void* texels = nullptr;
      int pitch = 0;
      if (SDL_LockTexture(texture_, nullptr, &texels, &pitch) == 0) {
        for (int y = 0; y < gfx::kHeight; ++y) {
          auto* row = reinterpret_cast<Uint32*>(static_cast<std::uint8_t*>(texels) + y * pitch);
          for (int x = 0; x < gfx::kWidth; ++x)
            row[x] = shown_open_ && pixels_[static_cast<std::size_t>(y * gfx::kWidth + x)] != 0 ? 0xFFFFFFFFu
                                                                                                 : 0xFF000000u;
        }
        SDL_UnlockTexture(texture_);
      }
    }
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect whole{0, 0, kLogicalWidth, kLogicalHeight};
  SDL_RenderCopy(renderer_, texture_, nullptr, &whole);
  SDL_RenderPresent(renderer_);
}

void SdlBackend::handleKeyDown(const SDL_KeyboardEvent& key) {
  const auto mod = static_cast<SDL_Keymod>(key.keysym.mod);
  setLiveShift(biosShift(mod));
  const KeyPress press = translateKeyDown(key.keysym.sym, mod);
  if (press.is_break)
    raiseBreakElsewhere();
  else if (press.stroke)
    postKey(press.stroke->word, press.stroke->shift);
}

void SdlBackend::handleText(const char* text) {
  for (const key::Stroke& stroke : textStrokes(text, SDL_GetModState()))
    postKey(stroke.word, stroke.shift);
}

[[noreturn]] void SdlBackend::eventLoop() {
  SDL_Event e;
  for (;;) {
    if (SDL_WaitEvent(&e) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      continue;
    }
    if (e.type == present_event_) {
      present_pending_.store(false);
      if (!exiting().load()) present(true);
    } else if (e.type == teardown_event_) {
      tearDown();
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    } else if (e.type == SDL_QUIT) {
      closeKeyInput();
      raiseBreakElsewhere();
    } else if (e.type == SDL_WINDOWEVENT) {
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        present(false);
    } else if (e.type == SDL_KEYDOWN) {
      handleKeyDown(e.key);
    } else if (e.type == SDL_KEYUP) {
      setLiveShift(biosShift(static_cast<SDL_Keymod>(e.key.keysym.mod)));
    } else if (e.type == SDL_TEXTINPUT) {
      handleText(e.text.text);
    }
  }
}

void SdlBackend::startTicks() {
  ticker_ = std::thread([this] {
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / timer::kTicksPerSecond));
    auto next = Clock::now() + period;
    std::unique_lock lock(tick_mutex_);
    while (!tick_stop_) {
      if (tick_wake_.wait_until(lock, next, [this] { return tick_stop_; })) break;
      lock.unlock();
      const bool locked = machineLock().lockUnless(exiting());
      if (locked) {
        runTick();
        machineLock().unlock();
      }
      lock.lock();
      if (!locked) break;
      next += period;
      // After a long stall the tick does not race to catch up.
      if (Clock::now() - next > std::chrono::seconds(1)) next = Clock::now() + period;
    }
  });
}

void SdlBackend::stopTicks() {
  {
    std::lock_guard lock(tick_mutex_);
    tick_stop_ = true;
  }
  tick_wake_.notify_all();
  if (!ticker_.joinable()) return;
  if (ticker_.get_id() == std::this_thread::get_id()) {
    ticker_.detach();  // ending from inside a tick handler
    return;
  }
  // The tick thread may be waiting for the machine lock that we hold; it
  // gives up because the process is ending.
  ticker_.join();
}

void SdlBackend::tearDown() {
  {
    std::lock_guard lock(audio_mutex_);
    if (audio_ != 0) SDL_CloseAudioDevice(audio_);
    audio_ = 0;
  }
  SDL_StopTextInput();
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  SDL_Quit();
  {
    std::lock_guard lock(teardown_mutex_);
    torn_down_ = true;
  }
  torn_down_signal_.notify_all();
}

void SdlBackend::shutdown() {
  if (std::this_thread::get_id() == main_thread_) {
    tearDown();
    return;
  }
  SDL_Event e;
  SDL_zero(e);
  e.type = teardown_event_;
  if (SDL_PushEvent(&e) != 1) return;
  std::unique_lock lock(teardown_mutex_);
  torn_down_signal_.wait_for(lock, std::chrono::seconds(3), [this] { return torn_down_; });
}

void SdlBackend::openAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
  SDL_AudioSpec want;
  SDL_zero(want);
  want.freq = kSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioSpec have;
  SDL_zero(have);
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (device == 0) return;
  std::lock_guard lock(audio_mutex_);
  audio_ = device;
  audio_rate_ = have.freq;
}

void SdlBackend::beep(int frequency_hz, int duration_ms) {
  if (duration_ms <= 0) return;
  {
    std::lock_guard lock(audio_mutex_);
    if (audio_ != 0 && frequency_hz > 0 && frequency_hz < audio_rate_ / 2) {
      if (!audio_playing_) {
        SDL_PauseAudioDevice(audio_, 0);
        audio_playing_ = true;
      }
      // A square wave, as the speaker made it, at a modest volume.
      const auto samples =
          static_cast<std::size_t>(static_cast<long long>(audio_rate_) * duration_ms / 1000);
      std::vector<Sint16> wave(samples);
      const double half_period = static_cast<double>(audio_rate_) / (2.0 * frequency_hz);
      for (std::size_t i = 0; i < samples; ++i)
        wave[i] =
            (static_cast<long long>(std::floor(static_cast<double>(i) / half_period)) % 2 == 0)
                ? 4000
                : -4000;
      SDL_QueueAudio(audio_, wave.data(), static_cast<Uint32>(wave.size() * sizeof(Sint16)));
    }
  }
  // The tone lasts its time; the tick goes on meanwhile.
  LockReleaser release;
  std::this_thread::sleep_for(std::chrono::milliseconds(duration_ms));
}

void runSdl(int argc, char** argv, ProgramMain program, std::string& reason) {
  const char* title = "pelmar";
  if (argc > 0 && argv[0] != nullptr) {
    const char* slash = std::strrchr(argv[0], '/');
    title = slash != nullptr ? slash + 1 : argv[0];
  }
  SdlBackend& b = sdl();
  if (!b.open(title, reason)) return;
  b.openAudio();
  setBackend(&b);
  b.startTicks();
  std::thread([argc, argv, program] { exitProcess(program(argc, argv)); }).detach();
  b.eventLoop();
}

// Linked as object files, so that this runs in every program that links
// the library although nothing calls into it by name.
[[maybe_unused]] const bool g_registered = [] {
  registerWindowBackend(WindowBackend{"sdl", &runSdl});
  return true;
}();

}  // namespace

}  // namespace plat::detail
