// The virtual printer behind the "pdf:" and "png:" printer ports. It keeps
// every byte a target was sent in this run; when the output is released it
// reads the whole stream again and puts it on the target's pages: the PDF
// is written anew (to a file beside it, then moved over it, so that it is
// never seen half written), the PNG pages that changed are written again.
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/fxprint/fxprint.h"
#include "platform/pageport.h"

namespace plat::fxprint {
namespace {

namespace fs = std::filesystem;

struct Run {
  pageport::Format format = pageport::Format::Pdf;
  std::vector<std::uint8_t> stream;
  bool changed = false;
  // A fingerprint of each PNG page as last written.
  std::vector<std::uint64_t> written;
};

std::uint64_t fingerprint(const Page& page) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a over the strikes
  const auto mix = [&h](std::uint64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= (v >> (8 * i)) & 0xFF;
      h *= 1099511628211ull;
    }
  };
  for (const Strike& s : page.strikes) {
    mix(static_cast<std::uint32_t>(s.x));
    mix(static_cast<std::uint32_t>(s.y));
    mix(s.shape);
  }
  mix(page.strikes.size());
  return h;
}

// Writes by way of a file beside the target, moved over it when complete.
template <class Write>
bool writeWhole(const fs::path& target, Write write) {
  const fs::path part = target.string() + ".part";
  std::error_code ec;
  if (write(part.string())) {
    fs::rename(part, target, ec);
    if (!ec) return true;
  }
  fs::remove(part, ec);
  return false;
}

std::string putOnPages(const std::string& target, Run& run) {
  const Document doc = interpret(run.stream);
  if (doc.pages.empty()) return {};  // nothing printed yet
  if (run.format == pageport::Format::Pdf) {
    if (!writeWhole(target, [&doc](const std::string& path) { return writePdf(path, doc); }))
      return "the PDF " + target + " cannot be written";
    return {};
  }
  std::error_code ec;
  fs::create_directory(target, ec);
  for (std::size_t i = 0; i < doc.pages.size(); ++i) {
    const std::uint64_t print = fingerprint(doc.pages[i]);
    if (i < run.written.size() && run.written[i] == print) continue;
    const fs::path file = fs::path(target) / pngPageName(i);
    const bool ok = writeWhole(file, [&doc, i](const std::string& path) {
      return writePng(path, rasterize(doc, doc.pages[i]));
    });
    if (!ok) return "the page " + file.string() + " cannot be written";
    if (run.written.size() <= i) run.written.resize(i + 1);
    run.written[i] = print;
  }
  return {};
}

class VirtualPrinter final : public pageport::Printer {
 public:
  bool write(pageport::Format format, const std::string& host_path, std::uint8_t byte) override {
    std::lock_guard lock(mutex_);
    Run& run = runs_[host_path];
    if (run.format != format) {
      // The same path under the other kind of port: a new document.
      run = Run{};
      run.format = format;
    }
    run.stream.push_back(byte);
    run.changed = true;
    return true;
  }

  std::string release() override {
    std::lock_guard lock(mutex_);
    std::string trouble;
    for (auto& [target, run] : runs_) {
      if (!run.changed) continue;
      const std::string why = putOnPages(target, run);
      // What could not be written is tried again at the next release.
      run.changed = !why.empty();
      if (trouble.empty()) trouble = why;
    }
    return trouble;
  }

  void forget() {
    std::lock_guard lock(mutex_);
    runs_.clear();
  }

 private:
  std::mutex mutex_;
  std::map<std::string, Run> runs_;
};

VirtualPrinter& printer() {
  static VirtualPrinter p;
  return p;
}

}  // namespace

void installPorts() { pageport::install(&printer()); }

void resetPorts() { printer().forget(); }

}  // namespace plat::fxprint
