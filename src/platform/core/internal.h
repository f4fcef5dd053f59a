// Services the parts of the platform offer one another.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace plat::detail {

// --- screen
// Copies the screen unless `give_up` is set while waiting for the lock.
bool snapshotUnless(const std::atomic<bool>& give_up, std::vector<std::uint8_t>& pixels, bool& open);
// Graphics closed, screen cleared, drawing state as after open().
void resetGraphics();
// Writes 640x200 pixels (0 or 1) as a black-and-white PNG.
bool writePng(const char* host_path, const std::vector<std::uint8_t>& pixels);

// --- keyboard
// Puts a key into the buffer; safe from any thread.
void postKey(std::uint16_t key_word, std::uint16_t shift_state);
// The live shift state (reported until the first key is read).
void setLiveShift(std::uint16_t shift_state);
// No key can come any more (the window was closed): waiting reads stop.
void closeKeyInput();
// The keys waiting in the buffer; takes no lock, so that a poll of an empty
// keyboard is cheap. A key posted by another thread is seen once posted.
std::size_t queuedKeys();
void resetKeyboard();

// --- timer
// One tick: the count advances and the vector runs, with the machine lock.
void runTick();
void resetTimer();

// --- process
// Set once the process has begun to end; waits for the machine lock give up.
std::atomic<bool>& exiting();
// Raised when a key is asked for that can never come: a break request, and
// the end of the process if the handler lets the program go on.
[[noreturn]] void noKeyCanCome();

// --- the host process (platform/posix)
// Takes Ctrl-C (SIGINT) on a thread of its own, as a break request.
void startInterruptThread();
// The value of the host environment variable `name`; empty when unset.
std::string environment(const char* name);
// Flushes every output stream of the process.
void flushStreams();
// Ends the process at once with `code` after flushing the C streams; no
// exit handler or destructor of a static runs.
[[noreturn]] void endProcess(int code);

}  // namespace plat::detail

namespace plat::detail {

// A path from the machine profile as a host path: relative paths are taken
// from the profile's own directory.
std::string profilePath(const std::string& value);

// The largest machine profile or key script read: both are a few lines
// typed by hand, and a bound keeps a device such as /dev/zero from being
// read until memory runs out.
inline constexpr std::size_t kSmallFileMaxBytes = 1024 * 1024;

// Reads the whole of a small host file, a regular file (or a symbolic link
// to one) of at most kSmallFileMaxBytes. False with the reason in `error`
// ("not a regular file", "larger than 1 MB", the host's reason) otherwise;
// a named pipe is refused without being opened for reading.
bool readSmallFile(const char* path, std::string& text, std::string& error);
// The same with another bound.
bool readHostFile(const char* path, std::size_t max_bytes, std::string& text, std::string& error);

}  // namespace plat::detail
