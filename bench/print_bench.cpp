// The virtual printer on a Print All of 60 pages: the printer stream the
// Epson FX driver sends for passages of the Iliad with a context of 1 (the
// citation in the built-in set, the Greek set downloaded again for each
// passage, three lines of Greek with their marks overstruck, the rule, a
// form feed when the next passage would not fit), made once at start from
// samples/texts/0012-homer.txt and the built font epson_fx.fxf. Cases: the
// stream read into pages; one page drawn; one page drawn and written as a
// PNG; the whole print as a PDF; the whole print as PNG pages.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "output/epson_fx.h"
#include "output/print.h"
#include "platform/fxprint/fxprint.h"
#include "ui/greek.h"

namespace {

namespace fs = std::filesystem;
namespace fx = plat::fxprint;

constexpr int kPages = 60;
constexpr int kContext = 1;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The Beta Code lines of the Iliad, and their citations.
std::vector<std::pair<std::string, std::string>> IliadLines() {
  std::vector<std::pair<std::string, std::string>> lines;
  std::istringstream text(ReadFile(fs::path(PELMAR_SOURCE_DIR) / "samples/texts/0012-homer.txt"));
  for (std::string line; std::getline(text, line);) {
    const auto tab = line.find('\t');
    if (tab == std::string::npos) continue;
    lines.emplace_back(line.substr(0, tab), line.substr(tab + 1));
  }
  return lines;
}

// The bytes the driver sends, made as it makes them: FX_XlateBetaLine on
// the letters GetBetaLine reads, the driver's own sequences around them.
std::vector<std::uint8_t> PrintAllStream() {
  std::string font = ReadFile(fs::path(PELMAR_BINARY_DIR) / "epson_fx.fxf");
  font.resize(kFxFontBytes, '\0');
  std::string greek;
  for (int r = 0; r < kFxRecords; ++r) {
    const std::string record = font.substr(static_cast<std::size_t>(r * kFxRecordSize), kFxRecordSize);
    greek += std::string("\x1b&\0", 3) + record[0] + record[0] + record.substr(1);
  }
  greek += std::string("\x1b%\x01\0", 4);
  const std::string latin("\x1b%\0\0", 4);
  const std::string init = std::string("\x1b@\x1bl\x05\0", 6) + greek + std::string("\x1b" "f\x01\0", 4);
  const std::string line_feed("\r\n\0", 3);

  const auto lines = IliadLines();
  std::string stream;
  int page_line = 0;
  int pages = 1;
  std::vector<BETALETTER> letters(kPrintLineLetters);
  std::vector<char> out(kPrintLineBuffer);
  for (std::size_t at = 1;; ++at) {
    // The passage that would start page 61 is not printed.
    if (pages == kPages && page_line + 2 + 2 * kContext > kPageLines) break;
    const std::size_t current = at % (lines.size() - 2) + 1;
    stream += init + latin + "0012.001.0.0.0.0." + lines[current].first + "." + line_feed + line_feed + greek;
    page_line += 2;
    if (page_line + 2 * kContext > kPageLines) {
      stream += std::string("\x0c\0", 2);
      page_line = 0;
      ++pages;
    }
    for (std::size_t l = current - 1; l <= current + 1 && l < lines.size(); ++l) {
      std::int16_t count = 0;
      GetBetaLine(lines[l].second.c_str(), letters, kPrintLineLetters, &count);
      const int len = FX_XlateBetaLine(letters.data(), out.data(), count);
      stream.append(out.data(), static_cast<std::size_t>(len));
      ++page_line;
    }
    stream += line_feed + "__________" + line_feed + line_feed + line_feed;
    page_line += 4;
  }
  return {stream.begin(), stream.end()};
}

const std::vector<std::uint8_t>& Stream() {
  static const std::vector<std::uint8_t> stream = PrintAllStream();
  return stream;
}

const fx::Document& Doc() {
  static const fx::Document doc = fx::interpret(Stream());
  return doc;
}

void BM_InterpretPrintAll(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(fx::interpret(Stream()));
  state.counters["pages"] = static_cast<double>(Doc().pages.size());
  state.counters["bytes"] = static_cast<double>(Stream().size());
}

void BM_RasterizePage(benchmark::State& state) {
  const fx::Page& page = Doc().pages.at(1);
  for (auto _ : state) benchmark::DoNotOptimize(fx::rasterize(Doc(), page));
  std::size_t dots = 0;
  for (const fx::Strike& s : page.strikes) dots += Doc().shapes[s.shape].dots.size();
  state.counters["dots"] = static_cast<double>(dots);
}

void BM_PagePng(benchmark::State& state) {
  const fs::path file = fs::temp_directory_path() / "pelmar_print_bench.png";
  for (auto _ : state) fx::writePng(file.string(), fx::rasterize(Doc(), Doc().pages.at(1)));
  state.counters["png_bytes"] = static_cast<double>(fs::file_size(file));
  fs::remove(file);
}

void BM_PrintAllPdf(benchmark::State& state) {
  const fs::path file = fs::temp_directory_path() / "pelmar_print_bench.pdf";
  for (auto _ : state) fx::writePdf(file.string(), fx::interpret(Stream()));
  state.counters["pdf_bytes"] = static_cast<double>(fs::file_size(file));
  fs::remove(file);
}

void BM_PrintAllPng(benchmark::State& state) {
  const fs::path dir = fs::temp_directory_path() / "pelmar_print_bench_pages";
  fs::create_directories(dir);
  for (auto _ : state) {
    const fx::Document doc = fx::interpret(Stream());
    for (std::size_t i = 0; i < doc.pages.size(); ++i)
      fx::writePng((dir / fx::pngPageName(i)).string(), fx::rasterize(doc, doc.pages[i]));
  }
  fs::remove_all(dir);
}

BENCHMARK(BM_InterpretPrintAll)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RasterizePage)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PagePng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintAllPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PrintAllPng)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
