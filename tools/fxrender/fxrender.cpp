// fxrender: puts a captured Epson FX printer stream on paper, as the
// "pdf:" and "png:" printer ports do. A stream saved with "printer N = FILE"
// can so be looked at later.
//
//   fxrender [--dpi N] IN.prn OUT.pdf     one PDF page a sheet
//   fxrender [--dpi N] IN.prn OUT_DIR     one PNG a sheet: OUT_DIR/page-001.png ...
//
// The PNG pages are drawn at N dots an inch (240 unless told). It says how
// many pages it made and what in the stream it did not act upon.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fxprint/fxprint.h"

namespace {

namespace fs = std::filesystem;
namespace fx = plat::fxprint;

int usage() {
  std::cerr << "usage: fxrender [--dpi N] IN.prn OUT.pdf|OUT_DIR\n";
  return 2;
}

bool endsWithPdf(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pdf";
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  int dpi = fx::kDefaultDpi;
  if (args.size() >= 2 && args[0] == "--dpi") {
    char* end = nullptr;
    const long value = std::strtol(args[1].c_str(), &end, 10);
    if (end == args[1].c_str() || *end != '\0' || value < 10 || value > 1200) {
      std::cerr << "fxrender: the resolution is 10 to 1200 dots an inch\n";
      return 2;
    }
    dpi = static_cast<int>(value);
    args.erase(args.begin(), args.begin() + 2);
  }
  if (args.size() != 2) return usage();

  std::ifstream in(args[0], std::ios::binary);
  if (!in) {
    std::cerr << "fxrender: " << args[0] << " cannot be read\n";
    return 1;
  }
  const std::vector<std::uint8_t> stream((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const fx::Document doc = fx::interpret(stream);

  const std::string& out = args[1];
  if (doc.pages.empty()) {
    std::cout << "nothing printed: no page\n";
  } else if (endsWithPdf(out)) {
    if (!fx::writePdf(out, doc)) {
      std::cerr << "fxrender: " << out << " cannot be written\n";
      return 1;
    }
  } else {
    std::error_code ec;
    fs::create_directories(out, ec);
    for (std::size_t i = 0; i < doc.pages.size(); ++i) {
      const std::string page = (fs::path(out) / fx::pngPageName(i)).string();
      if (!fx::writePng(page, fx::rasterize(doc, doc.pages[i], dpi), dpi)) {
        std::cerr << "fxrender: " << page << " cannot be written\n";
        return 1;
      }
    }
  }
  const fx::Counts& c = doc.counts;
  std::cout << doc.pages.size() << (doc.pages.size() == 1 ? " page" : " pages") << "; " << c.commands
            << " commands, " << c.skipped << " skipped, " << c.unknown << " unknown"
            << (c.cut ? "; the stream ends inside a command" : "") << '\n';
  return 0;
}
