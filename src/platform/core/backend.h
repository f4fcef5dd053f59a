// What a backend offers the platform core. The core does all the drawing,
// keeps the key buffer and the tick vector; a backend presents the screen,
// feeds keys, sounds the speaker and tears itself down at the end.
#pragma once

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

Backend& backend();
void setBackend(Backend* backend);
// The headless backend (the current one until run() picks another).
Backend& headlessBackend();

}  // namespace plat::detail
