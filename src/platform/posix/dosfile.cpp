// DOS names on the host's files: drive map, case-blind lookup, no escape
// from a drive's directory.
#include "platform/dosfile.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/machine.h"

namespace plat::dos {
namespace {

namespace fs = std::filesystem;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The entry of `dir` named `name`: the exact name when it exists, its
// status then put in `status`, else the first (in byte order) that differs
// only in case, else nothing.
std::optional<std::string> lookUp(const fs::path& dir, const std::string& name,
                                  fs::file_status& status) {
  const fs::path where = dir.empty() ? fs::path(".") : dir;
  std::error_code ec;
  const fs::file_status exact = fs::status(where / name, ec);
  if (fs::exists(exact)) {
    status = exact;
    return name;
  }
  std::optional<std::string> best;
  for (fs::directory_iterator it(where, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (sameIgnoringCase(entry, name) && (!best || entry < *best)) best = entry;
  }
  return best;
}

thread_local std::string g_last_error;

void setErrorFromErrno(int error) { g_last_error = std::strerror(error); }

const char* fopenMode(Mode mode) {
  switch (mode) {
    case Mode::ReadBinary:
    case Mode::ReadText: return "rb";  // text is binary on the host: no CR/LF translation
    case Mode::WriteText:
    case Mode::WriteBinary: return "wb";
    case Mode::AppendText: return "ab";
  }
  return "rb";
}

// The host path of a DOS name, as hostPath gives it; `last` is the status
// of the file the path names when the lookup of its exact name has found
// it, else unknown (file_type::none), so that an open need not ask again.
std::optional<std::string> findHostPath(std::string_view dos_name, fs::file_status& last) {
  last = fs::file_status();
  if (dos_name.empty() || dos_name.find('\0') != std::string_view::npos) return std::nullopt;
  fs::path base;  // empty: the host's current directory
  std::string_view rest = dos_name;
  const auto isSeparator = [](char c) { return c == '\\' || c == '/'; };
  if (dos_name.size() >= 2 && dos_name[1] == ':' && std::isalpha(static_cast<unsigned char>(dos_name[0]))) {
    const auto dir = machine::driveDirectory(dos_name[0]);
    if (!dir) return std::nullopt;
    base = *dir;
    rest.remove_prefix(2);
  } else if (isSeparator(dos_name[0])) {
    const auto dir = machine::driveDirectory(machine::currentDrive());
    if (!dir) return std::nullopt;
    base = *dir;
  }
  // A colon belongs only to a drive letter in front.
  if (rest.find(':') != std::string_view::npos) return std::nullopt;

  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !isSeparator(rest[end])) ++end;
    const std::string part(rest.substr(start, end - start));
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;  // above the drive's root
      parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  if (parts.empty()) return base.empty() ? std::string(".") : base.string();

  fs::path path = base;
  bool found = true;
  fs::file_status status;
  for (const auto& part : parts) {
    std::optional<std::string> entry;
    status = fs::file_status();
    if (found) entry = lookUp(path, part, status);
    found = entry.has_value();
    path /= found ? *entry : part;
  }
  last = status;
  return path.string();
}

}  // namespace

std::optional<std::string> hostPath(std::string_view dos_name) {
  fs::file_status last;
  return findHostPath(dos_name, last);
}

bool exists(std::string_view dos_name) {
  const auto path = hostPath(dos_name);
  std::error_code ec;
  return path && fs::exists(*path, ec);
}

const std::string& lastError() { return g_last_error; }

std::unique_ptr<File> File::open(std::string_view dos_name, Mode mode) {
  fs::file_status looked_up;
  const auto path = findHostPath(dos_name, looked_up);
  if (!path) {
    g_last_error = "Invalid file name";
    return nullptr;
  }
  // A named pipe would hold the open until a writer comes, and a device such
  // as /dev/zero never ends: only what exists as a regular file (or will be
  // created as one) is opened. The test is made again on the open stream,
  // so that nothing put in the file's place meanwhile gets through.
  std::error_code ec;
  const fs::file_status before =
      looked_up.type() != fs::file_type::none ? looked_up : fs::status(*path, ec);
  if (fs::exists(before) && !fs::is_regular_file(before)) {
    g_last_error = fs::is_directory(before) ? "Is a directory" : "Not a regular file";
    return nullptr;
  }
  std::FILE* stream = std::fopen(path->c_str(), fopenMode(mode));
  if (stream == nullptr) {
    setErrorFromErrno(errno);
    return nullptr;
  }
  struct stat st {};
  if (::fstat(::fileno(stream), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(stream);
    g_last_error = "Not a regular file";
    return nullptr;
  }
  return std::unique_ptr<File>(new File(stream));
}

File::File(std::FILE* stream) : stream_(stream) {}

File::~File() { std::fclose(stream_); }

std::size_t File::read(void* buffer, std::size_t count) { return std::fread(buffer, 1, count, stream_); }

std::size_t File::write(const void* data, std::size_t count) { return std::fwrite(data, 1, count, stream_); }

int File::printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int n = std::vfprintf(stream_, format, args);
  va_end(args);
  return n < 0 ? -1 : n;
}

bool File::getLine(std::string& line, std::size_t max_len) {
  line.clear();
  while (line.size() < max_len) {
    const int c = std::fgetc(stream_);
    if (c == EOF) break;
    line.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
  return !line.empty();
}

bool File::seek(long offset, Whence whence) {
  const int origin = whence == Whence::Begin ? SEEK_SET : whence == Whence::Current ? SEEK_CUR : SEEK_END;
  return std::fseek(stream_, offset, origin) == 0;
}

long File::tell() { return std::ftell(stream_); }

long File::size() {
  const long here = std::ftell(stream_);
  if (here < 0 || std::fseek(stream_, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(stream_);
  std::fseek(stream_, here, SEEK_SET);
  return end;
}

bool File::flush() { return std::fflush(stream_) == 0; }

bool File::appendWhole(const void* data, std::size_t count) {
  if (std::fflush(stream_) != 0) {
    setErrorFromErrno(errno);
    return false;
  }
  const int fd = ::fileno(stream_);
  const off_t before = ::lseek(fd, 0, SEEK_END);
  if (before < 0) {
    setErrorFromErrno(errno);
    return false;
  }
  const auto* bytes = static_cast<const char*>(data);
  std::size_t done = 0;
  int error = 0;
  // One write normally takes it all; the loop only carries on after a write
  // that a signal or a nearly full disk cut short.
  while (done < count) {
    const ssize_t n = ::write(fd, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    if (n == 0) {
      error = ENOSPC;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (error != 0) {
    // Take the part that was written back, so that the file ends with the
    // last whole record.
    if (::ftruncate(fd, before) != 0) {
      // The reason for the write's failure is the one to report.
    }
    ::lseek(fd, before, SEEK_SET);
    setErrorFromErrno(error);
  }
  // The stream's idea of its position follows the descriptor's again.
  std::fseek(stream_, 0, SEEK_END);
  std::clearerr(stream_);
  return error == 0;
}

std::unique_ptr<FileView> FileView::of(File& file) {
  const int fd = ::fileno(file.stream_);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return nullptr;
  const auto size = static_cast<std::size_t>(st.st_size);
  if (size <= kReadWhole) {
    // Read from the start by position, so that the stream's own position
    // and buffer are left as they are.
    std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[size]);
    std::size_t done = 0;
    while (done < size) {
      const ssize_t n = ::pread(fd, bytes.get() + done, size - done, static_cast<off_t>(done));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return nullptr;  // an error, or the file cut short meanwhile
      done += static_cast<std::size_t>(n);
    }
    const std::uint8_t* data = bytes.get();
    return std::unique_ptr<FileView>(new FileView(data, size, std::move(bytes)));
  }
  void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (map == MAP_FAILED) return nullptr;
  // The reader goes through the file from its start: the host reads ahead.
  ::madvise(map, size, MADV_SEQUENTIAL);
  return std::unique_ptr<FileView>(
      new FileView(static_cast<const std::uint8_t*>(map), size, nullptr));
}

FileView::~FileView() {
  if (read_ == nullptr) {
    ::munmap(const_cast<std::uint8_t*>(data_), size_);  // NOLINT: munmap takes a non-const pointer
  }
}

bool File::eof() const { return std::feof(stream_) != 0; }

bool File::error() const { return std::ferror(stream_) != 0; }

}  // namespace plat::dos
