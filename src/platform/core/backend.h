// What a backend offers the platform core, and the registry of backends.
// The core does all the drawing, keeps the key buffer and the tick vector;
// a backend presents the screen, feeds keys, sounds the speaker and tears
// itself down at the end.
#pragma once

#include <string>

#include "platform/host.h"

namespace plat::detail {

// Why the keyboard is asked: a poll (keyAvailable, kbhit) or a read that
// would wait for a key (readKey, getch with nothing waiting).
enum class KeyAsk { Poll, Wait };

class Backend {
 public:
  virtual ~Backend() = default;
  // Called before the keyboard answers, without the key-buffer lock held.
  virtual void feedKeyboard(KeyAsk ask) = 0;
  // True while keys may still arrive from another thread (a window).
  virtual bool keysMayArrive() = 0;
  virtual void beep(int frequency_hz, int duration_ms) = 0;
  // Called with the machine lock held after the screen changed, and after
  // graphics mode was opened or closed; must not block.
  virtual void screenChanged() = 0;
  // Stops the real-time tick, if the backend has one; called by exitProcess
  // with the machine lock held (the tick thread gives up waiting for it).
  virtual void stopTicks() = 0;
  // Ends presenting and releases the host's resources; called once, by
  // exitProcess, with the machine lock held by the calling thread.
  virtual void shutdown() = 0;
};

// The current backend: the headless one until run() or reset picks another.
Backend& backend();
void setBackend(Backend* backend);

// The headless backend, which every program has (platform/headless).
Backend& headlessBackend();
// Makes the headless backend current and loads the key script named by
// PELMAR_KEYS; a script that cannot be read or understood ends the process
// with a message and exit code 125.
void startHeadless();

// A backend that opens a window. A program has one when it links the window
// backend's library (pelmar_platform_sdl), which registers it while the
// program starts; without one every run is headless.
struct WindowBackend {
  // Its name for PELMAR_VIDEO.
  const char* name;
  // Opens the window and runs the program on a thread of its own while the
  // calling thread runs the window's event loop; does not return then.
  // Returns, with the reason in `reason`, only when no window can be opened.
  void (*run)(int argc, char** argv, ProgramMain program, std::string& reason);
};
void registerWindowBackend(const WindowBackend& window);
// The registered window backend; nullptr when the program links none.
const WindowBackend* windowBackend();

}  // namespace plat::detail
