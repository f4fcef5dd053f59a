// MS-DOS files on the host.
//
// Names are DOS names: "X:name" or "X:\dir\name" on a drive of the drive
// map (see machine.h; "X:name" starts at the drive's root, there are no
// per-drive current directories), "\dir\name" on the current drive, or a
// bare relative name in the host's current directory.
// Backslashes and slashes both separate directories. Each component is
// looked up ignoring case, because files copied from a disc are often in
// lower case; when several entries differ only in case, the exact name wins,
// else the first in byte order. A name never leads outside its drive's
// directory (or, for a bare name, the current directory): ".." at the root
// is refused, and so are a drive letter with no mapping, a colon anywhere
// but after the drive letter, and a NUL byte. Text modes are binary on the
// host: no CR/LF translation. Only a regular file (or a symbolic link to
// one) can be opened: a directory, a named pipe or a device is refused as a
// file that cannot be opened, so that no open waits for a writer and no read
// runs without end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace plat::dos {

enum class Mode {
  ReadBinary,   // existing file, read only
  ReadText,     // existing file, read only, line-oriented use
  WriteText,    // created or truncated
  WriteBinary,  // created or truncated
  AppendText,   // created if missing; every write goes to the end
};

enum class Whence { Begin, Current, End };

class File {
 public:
  // Null when the file cannot be opened.
  static std::unique_ptr<File> open(std::string_view dos_name, Mode mode);
  ~File();
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // Returns the number of bytes read, fewer at the end of the file.
  std::size_t read(void* buffer, std::size_t count);
  std::size_t write(const void* data, std::size_t count);
  std::size_t write(std::string_view text) { return write(text.data(), text.size()); }
  // printf-style formatted output; returns the number of bytes written or -1.
  int printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Reads one line including its line end, at most max_len bytes (like fgets
  // with a buffer of max_len + 1). False at the end of the file.
  bool getLine(std::string& line, std::size_t max_len);
  bool seek(long offset, Whence whence);
  long tell();
  long size();
  bool flush();
  // Appends `count` bytes at the end of the file in one write to the host,
  // past anything the stream holds (which is flushed first), so that a
  // process ended at any moment leaves either all of them or none. When the
  // write fails or falls short the file is cut back to its size before it
  // and false is answered; lastError() says why.
  bool appendWhole(const void* data, std::size_t count);
  bool appendWhole(std::string_view text) { return appendWhole(text.data(), text.size()); }
  bool eof() const;
  bool error() const;

 private:
  friend class FileView;
  explicit File(std::FILE* stream);
  std::FILE* stream_;
};

// A read-only view of a whole file's bytes, so that a reader that takes
// many pieces of one file copies them from memory instead of seeking and
// reading each. A large file is mapped from the host; a small one is read
// whole into memory of the view's own, which costs less than setting up a
// mapping, faulting its pages in and taking it down again. The view stays
// valid while it lives, also after the File it was made from is closed. The
// file must not be cut short while a view of it lives (the corpus files are
// read-only).
class FileView {
 public:
  // Files up to this size are read, larger ones mapped. On the machines
  // measured a read cost less than a mapping even at a few megabytes (the
  // faults, the unmapping and the walks of the mapping's page tables); the
  // bound keeps a view of a very large file from taking its size in memory.
  static constexpr std::size_t kReadWhole = 4 * 1024 * 1024;

  // Null when the file cannot be mapped or read (an empty file, a host that
  // refuses it): the reader then reads through the File.
  static std::unique_ptr<FileView> of(File& file);
  ~FileView();
  FileView(const FileView&) = delete;
  FileView& operator=(const FileView&) = delete;

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }

 private:
  FileView(const std::uint8_t* data, std::size_t size, std::unique_ptr<std::uint8_t[]> read)
      : data_(data), size_(size), read_(std::move(read)) {}
  const std::uint8_t* data_;
  std::size_t size_;
  // The bytes of a file that was read, else null (the file is mapped).
  std::unique_ptr<std::uint8_t[]> read_;
};

// The host path a DOS name stands for, or nothing when it has none (an
// unmapped drive, a name that leaves its drive). For an existing file the
// path found by the case-blind lookup; otherwise the path it would be
// created at.
std::optional<std::string> hostPath(std::string_view dos_name);

bool exists(std::string_view dos_name);

// Why the last File::open or appendWhole of this thread failed, as the
// host says it ("No space left on device", "No such file or directory";
// "Not a regular file", "Invalid file name" for the refusals of this layer).
const std::string& lastError();

}  // namespace plat::dos
