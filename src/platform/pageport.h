// Printer ports that print on paper of their own: "printer N = pdf:FILE"
// makes a PDF, "printer N = png:DIR" a directory of PNG pages (one file a
// page), through a virtual printer that reads the printer byte stream as an
// Epson FX would (platform/fxprint). The bytes of a run are kept; each time
// the output is released, everything printed so far in the run is on the
// pages (the PDF whole and valid, every page closed), so that a later print
// command of the same run adds its pages to the same document.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plat::pageport {

enum class Format { Pdf, Png };

struct Target {
  Format format = Format::Pdf;
  std::string path;  // as the profile gives it
};

// The target of a port's output "pdf:FILE" or "png:DIR" (the prefix in
// either case), or nothing for any other output. A target with an empty
// path is a port without output.
std::optional<Target> parse(const std::string& output);

// Whether the port's output can be written: the PDF as a printer file (an
// existing writable file, or a missing one in a writable directory); the
// directory of pages when it is a writable directory, or a missing one in
// a writable directory (it is made when the first page is written).
bool writable(Format format, const std::string& host_path);

// The virtual printer behind the ports.
class Printer {
 public:
  virtual ~Printer() = default;
  virtual bool write(Format format, const std::string& host_path, std::uint8_t byte) = 0;
  // Puts what the run has printed on each target's pages; answers what went
  // wrong ("" when nothing did).
  virtual std::string release() = 0;
};

// Installs the virtual printer (not owned; it outlives every print), or
// none with null.
void install(Printer* printer);

// For the printer ports: a byte for the target (false when no virtual
// printer is installed), and the release of every target.
bool write(Format format, const std::string& host_path, std::uint8_t byte);
std::string release();

}  // namespace plat::pageport
