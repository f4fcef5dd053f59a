#include "corpus_check.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace check {
namespace {

constexpr std::size_t kBlock = 8192;

[[noreturn]] void Bad(const std::string& m) { throw std::runtime_error(m); }

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Parts {
  std::uint16_t number = 0;
  std::string rest;
};

Parts Split(const std::string& v) {
  Parts p;
  if (v.empty() || !IsDigit(v[0])) {
    p.rest = v;
    return p;
  }
  std::size_t i = 0;
  unsigned n = 0;
  while (i < v.size() && IsDigit(v[i])) n = (n * 10 + static_cast<unsigned>(v[i++] - '0')) & 0xFFFFF;
  p.number = static_cast<std::uint16_t>(n);
  p.rest = v.substr(i);
  return p;
}

int Decimal(const std::string& v) { return Split(v).number; }

std::string Increment(const std::string& v) {
  const Parts p = Split(v);
  if (p.number != 0 && p.rest.empty()) return std::to_string(p.number + 1);
  if (p.number == 0 && !p.rest.empty()) {
    if (p.rest.size() == 1) return std::string(1, static_cast<char>(p.rest[0] + 1));
    return "*ERROR*";
  }
  return v;
}

void ResetLower(Cit& c, int level) {
  // clear and push_back rather than assigning a literal: GCC 12 warns,
  // wrongly, of overlapping copies in the inlined assignment.
  for (int i = level + 1; i < 8; ++i) {
    std::string& v = c.val[static_cast<std::size_t>(i)];
    v.clear();
    if (level >= 3) v.push_back('1');
  }
}

int CheckCit(const Cit& c) {
  if (c.val[0].empty() && c.desc[0].empty()) return 3;
  if (c.val[1].empty() && c.desc[1].empty()) return 2;
  for (int i = 3; i < 8; ++i) {
    if (!c.val[static_cast<std::size_t>(i)].empty()) return 0;
  }
  return 1;
}

std::string Format(const char* fmt, unsigned n) {
  char buf[32];
  std::snprintf(buf, sizeof buf, fmt, n);
  return buf;
}

std::string CitText(const Cit& c) {
  std::string s;
  for (const auto& v : c.val) s += (v.empty() ? "0" : v) + ".";
  return s;
}

}  // namespace

Bytes ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return {};
  Bytes bytes(static_cast<std::size_t>(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

std::size_t DecodeRun(const Bytes& b, std::size_t pos, Cit& cit, FormsSeen* seen, int* special) {
  int level = 0;
  int result = 0;
  auto data = [&](std::size_t& p) -> unsigned {
    if (p >= b.size()) Bad("a run runs past the end of its bytes");
    if ((b[p] & 0x80) == 0) Bad("a data byte of an ID run without bit 7");
    return b[p++] & 0x7Fu;
  };
  auto text = [&](std::size_t& p) {
    std::string s;
    while (true) {
      if (p >= b.size()) Bad("a string in a run has no end byte");
      if (b[p] == 0xFF) {
        ++p;
        break;
      }
      s += static_cast<char>(data(p));
      if (s.size() >= 150) Bad("a string of 150 characters in a run");
    }
    return s;
  };
  while (pos < b.size() && (b[pos] & 0x80) != 0) {
    const int id = b[pos++];
    const int left = id >> 4;
    const int right = id & 15;
    if (left >= 8 && left <= 12) {
      level = 15 - left;
    } else if (left == 14) {
      const unsigned l = data(pos);
      if (l > 2) Bad("a level byte other than a, b, c");
      level = static_cast<int>(l);
    } else if (left == 15) {
      level = right == 15 ? 8 : right == 14 ? 9 : right == 0 ? 10 : -1;
      if (level < 0) Bad("left nibble 15 with right nibble " + std::to_string(right));
    }
    if (seen != nullptr) seen->id_bytes.insert({left, left == 15 ? right : (level > 7 ? -1 : right)});
    if (level > 7) {
      result = level;
      continue;
    }
    std::string& v = cit.val[static_cast<std::size_t>(level)];
    switch (right) {
      case 0: v = Increment(v); break;
      case 1: case 2: case 3: case 4: case 5: case 6: case 7: v = std::to_string(right); break;
      case 8: v = std::to_string(data(pos)); break;
      case 9: { const unsigned n = data(pos); v = std::to_string(n) + static_cast<char>(data(pos)); break; }
      case 10: { const unsigned n = data(pos); v = std::to_string(n) + text(pos); break; }
      case 11: { const unsigned h = data(pos); v = std::to_string((h << 7) | data(pos)); break; }
      case 12: {
        const unsigned h = data(pos);
        const unsigned n = (h << 7) | data(pos);
        v = std::to_string(n) + static_cast<char>(data(pos));
        break;
      }
      case 13: {
        const unsigned h = data(pos);
        const unsigned n = (h << 7) | data(pos);
        v = std::to_string(n) + text(pos);
        break;
      }
      case 14: {
        const char c = static_cast<char>(data(pos));
        bool any = false;
        for (char& ch : v) {
          if (IsAsciiLetter(ch)) {
            ch = c;
            any = true;
          }
        }
        if (!any) Bad("a letter change on a value without a letter");
        break;
      }
      default: v = text(pos); break;
    }
    if (v.size() > 149) Bad("a value longer than 149 characters");
    ResetLower(cit, level);
    result = 0;
  }
  if (special != nullptr) *special = result;
  return pos;
}

int LvlCmp(const std::string& a, const std::string& b) {
  const Parts pa = Split(a);
  const Parts pb = Split(b);
  if (pa.number == pb.number) {
    const int r = pa.rest.compare(pb.rest);
    return r < 0 ? -1 : r > 0 ? 1 : 0;
  }
  return static_cast<std::int16_t>(pa.number) < static_cast<std::int16_t>(pb.number) ? -1 : 1;
}

int CompareCit(const Cit& a, const Cit& b) {
  for (std::size_t i = 0; i < 8; ++i) {
    if (a.val[i].empty() || b.val[i].empty()) continue;
    if (const int r = LvlCmp(a.val[i], b.val[i])) return r;
  }
  return 0;
}

namespace {

struct BlockLine {
  std::size_t cit_at, text_at, text_end;
};

std::vector<BlockLine> IndexBlock(const std::uint8_t* block) {
  std::vector<BlockLine> lines;
  std::size_t p = 0;
  while (p < kBlock && block[p] != 0) {
    BlockLine l{p, 0, 0};
    while (p < kBlock && block[p] >= 0x80) ++p;
    l.text_at = p;
    while (p < kBlock && block[p] != 0 && block[p] < 0x80) ++p;
    l.text_end = p;
    lines.push_back(l);
  }
  return lines;
}

// A citation split into numeric and string parts once, for the many
// comparisons of the go-to scans.
struct Parsed {
  std::array<bool, 8> set{};
  std::array<std::int16_t, 8> number{};
  std::array<std::string, 8> rest;
};

Parsed Parse(const Cit& c) {
  Parsed p;
  for (std::size_t i = 0; i < 8; ++i) {
    p.set[i] = !c.val[i].empty();
    const Parts parts = Split(c.val[i]);
    p.number[i] = static_cast<std::int16_t>(parts.number);
    p.rest[i] = parts.rest;
  }
  return p;
}

int Compare(const Parsed& a, const Parsed& b) {
  for (std::size_t i = 0; i < 8; ++i) {
    if (!a.set[i] || !b.set[i]) continue;
    if (a.number[i] != b.number[i]) return a.number[i] < b.number[i] ? -1 : 1;
    if (const int r = a.rest[i].compare(b.rest[i])) return r < 0 ? -1 : 1;
  }
  return 0;
}

// The lines of blocks first..last of a text, decoded from the first block's
// first line on without a reset between blocks (as a window is decoded),
// the end-of-block lines included.
struct WindowLine {
  std::uint32_t block;
  std::size_t index;
  Cit cit;
  Parsed parsed;
  int work;
};
std::vector<WindowLine> DecodeWindow(const Bytes& file, std::uint32_t first, std::uint32_t last) {
  std::vector<WindowLine> out;
  Cit cit;
  for (std::uint32_t b = first; b <= last; ++b) {
    const Bytes block(file.begin() + static_cast<std::ptrdiff_t>(b * kBlock),
                      file.begin() + static_cast<std::ptrdiff_t>((b + 1) * kBlock));
    const auto lines = IndexBlock(block.data());
    for (std::size_t i = 0; i < lines.size(); ++i) {
      DecodeRun(block, lines[i].cit_at, cit);
      out.push_back({b, i, cit, Parse(cit), Decimal(cit.val[1])});
    }
  }
  return out;
}

std::vector<TextLine> ReadTextBytes(const Bytes& file, const std::string& name, std::size_t max_lines,
                                    FormsSeen* seen, std::vector<std::string>& problems) {
  std::vector<TextLine> out;
  if (file.empty() || file.size() % kBlock != 0) {
    problems.push_back(name + ": size " + std::to_string(file.size()) + " is not a whole number of blocks");
    return out;
  }
  for (std::uint32_t b = 0; b < file.size() / kBlock; ++b) {
    const Bytes block(file.begin() + static_cast<std::ptrdiff_t>(b * kBlock),
                      file.begin() + static_cast<std::ptrdiff_t>((b + 1) * kBlock));
    const std::string where = name + " block " + std::to_string(b);
    const auto lines = IndexBlock(block.data());
    if (lines.size() < 2) {
      problems.push_back(where + ": no text line and end-of-block line");
      continue;
    }
    if (lines.size() > max_lines) problems.push_back(where + ": " + std::to_string(lines.size()) + " lines");
    const BlockLine& end = lines.back();
    if (block[end.cit_at] != 0xFE || end.text_at != end.cit_at + 1 || end.text_end != end.text_at) {
      problems.push_back(where + ": does not end with the end-of-block byte");
    }
    for (std::size_t p = end.text_end; p < kBlock; ++p) {
      if (block[p] != 0) {
        problems.push_back(where + ": padding holds a byte other than NUL");
        break;
      }
    }
    if (block[kBlock - 1] != 0) problems.push_back(where + ": its last byte is not NUL");
    Cit cit;
    try {
      for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i].text_at == lines[i].cit_at) problems.push_back(where + ": a line without ID bytes");
        const std::size_t after = DecodeRun(block, lines[i].cit_at, cit, seen);
        if (after != lines[i].text_at) problems.push_back(where + ": a run that ends inside its ID bytes");
        if (block[lines[i].cit_at] == 0xFE) problems.push_back(where + ": an end-of-block byte inside the block");
        out.push_back({b, i, cit,
                       std::string(block.begin() + static_cast<std::ptrdiff_t>(lines[i].text_at),
                                   block.begin() + static_cast<std::ptrdiff_t>(lines[i].text_end))});
      }
      int special = 0;
      DecodeRun(block, end.cit_at, cit, seen, &special);
    } catch (const std::exception& e) {
      problems.push_back(where + ": " + e.what());
    }
  }
  return out;
}

struct Fields {
  std::uint16_t len = 0, loc = 0, block = 0;
};

std::uint16_t Get16(const Bytes& t, std::size_t at) {
  if (at + 1 >= t.size()) Bad("a record field past the end of the table");
  return static_cast<std::uint16_t>((t[at] << 8) | t[at + 1]);
}

// Decodes the record at `pos` into `cit`; the position after it, or nothing
// where the reader's handler answers null.
std::optional<std::size_t> Record(const Bytes& t, std::size_t pos, Cit& cit, Fields* f = nullptr) {
  if (pos >= t.size()) Bad("a record past the end of the table");
  const int type = t[pos];
  Fields local;
  Fields& fl = f != nullptr ? *f : local;
  int special = 0;
  auto run = [&](std::size_t at) -> std::optional<std::size_t> {
    const std::size_t after = DecodeRun(t, at, cit, nullptr, &special);
    if (special == 9 || special == 10) return std::nullopt;
    return after;
  };
  auto described = [&](std::size_t after) -> std::optional<std::size_t> {
    if (after >= t.size() || t[after] == 0) return std::nullopt;
    return after;
  };
  switch (type) {
    case 1: case 2:
      fl.len = Get16(t, pos + 1);
      fl.loc = Get16(t, pos + 3);
      return run(pos + 5);
    case 3:
      fl.block = Get16(t, pos + 1);
      return pos + 3;
    case 7: return run(pos + 9);
    case 8: case 9: case 10: case 12: return run(pos + 1);
    case 11:
      fl.block = Get16(t, pos + 1);
      return run(pos + 3);
    case 13: {
      std::size_t p = pos + 3;
      while (p < t.size() && (t[p] & 0x80) != 0) ++p;
      return described(p);
    }
    case 16: case 17: {
      if (pos + 2 >= t.size()) Bad("a description past the end of the table");
      const int level = type == 16 ? t[pos + 1] : 7 - t[pos + 1];
      const std::size_t n = t[pos + 2];
      if (level < 0 || level > 7) Bad("a description of a level outside a..z");
      if (n > 149) Bad("a description longer than 149 bytes");
      if (pos + 3 + n > t.size()) Bad("a description past the end of the table");
      cit.desc[static_cast<std::size_t>(level)] =
          std::string(t.begin() + static_cast<std::ptrdiff_t>(pos + 3), t.begin() + static_cast<std::ptrdiff_t>(pos + 3 + n));
      return described(pos + 3 + n);
    }
    case 31: return described(pos + 4);
    default: Bad("record type " + std::to_string(type));
  }
}

std::optional<std::size_t> FindNextType(const Bytes& t, std::size_t pos, int type) {
  Cit scratch;
  while (pos < t.size() && t[pos] != type) {
    if (t[pos] == 0) return std::nullopt;
    const auto next = Record(t, pos, scratch);
    if (!next) return std::nullopt;
    pos = *next;
  }
  if (pos >= t.size()) return std::nullopt;
  return pos;
}

std::optional<std::size_t> FindByNumber(const Bytes& t, std::size_t pos, int type, int level, int num,
                                        std::uint16_t& block) {
  if (t[pos] != type) {
    const auto p = FindNextType(t, pos, type);
    if (!p) return std::nullopt;
    pos = *p;
  }
  Cit scratch;
  while (t[pos] != 0) {
    if (t[pos] != type) return std::nullopt;
    Fields f;
    Record(t, pos, scratch, &f);
    block = f.loc;
    if (Decimal(scratch.val[static_cast<std::size_t>(level)]) == num) return pos;
    if (f.len == 0) Bad("a record of length 0");
    pos += f.len;
    if (pos >= t.size()) Bad("a section length past the end of the table");
  }
  return std::nullopt;
}

std::optional<std::uint16_t> FindLowBlock(const Bytes& t, std::size_t pos, const Cit& searched,
                                          std::uint16_t block_loc) {
  Cit running;
  for (std::size_t i = 0; i < 2; ++i) {
    running.val[i] = searched.val[i];
    running.desc[i] = searched.desc[i];
  }
  Cit last_block_end, last_exception;
  std::uint16_t curr_block = block_loc;
  std::uint16_t exception_block = 0;
  const auto first = FindNextType(t, pos, 3);
  if (!first) return std::nullopt;
  pos = *first;
  bool new_section = false;
  bool done = false;
  while (!done && pos < t.size() && t[pos] != 0 && t[pos] != 1 && t[pos] != 2) {
    Cit working = running;
    std::optional<std::size_t> next;
    auto block_end_steps = [&](std::size_t at) {
      if (new_section) {
        new_section = false;
      } else {
        ++curr_block;
      }
      next = DecodeRun(t, at + 1, working);
      if (CompareCit(searched, working) <= 0) {
        block_loc = curr_block;
        done = true;
      }
      last_block_end = working;
    };
    switch (t[pos]) {
      case 3: {
        Fields f;
        next = Record(t, pos, working, &f);
        curr_block = f.block;
        new_section = true;
        break;
      }
      case 8:
        next = Record(t, pos, working);
        if (next && CompareCit(searched, working) <= 0) {
          block_loc = curr_block;  // the section's block, not the work's
          done = true;
        }
        break;
      case 9:
        next = Record(t, pos, working);
        if (next && CompareCit(searched, working) <= 0) {
          block_loc = (CheckCit(last_block_end) != 0 && CompareCit(searched, last_block_end) > 0)
                          ? static_cast<std::uint16_t>(curr_block + 1) : curr_block;
          done = true;
          if (*next < t.size()) block_end_steps(*next);
        }
        break;
      case 10: block_end_steps(pos); break;
      case 11: {
        Fields f;
        next = Record(t, pos, working, &f);
        exception_block = f.block;
        last_exception = working;
        break;
      }
      case 12:
        next = Record(t, pos, working);
        if (CompareCit(searched, last_exception) > 0 && CompareCit(searched, working) <= 0) {
          block_loc = exception_block;
          done = true;
        }
        break;
      case 13: next = Record(t, pos, working); break;
      default: Bad("record type " + std::to_string(t[pos]) + " inside a work");
    }
    running = working;
    if (!next) return std::nullopt;
    pos = *next;
  }
  return block_loc;
}

}  // namespace

std::vector<TextLine> ReadText(const std::filesystem::path& path, FormsSeen* seen,
                               std::vector<std::string>& problems) {
  return ReadTextBytes(ReadFile(path), path.filename().string(), 566, seen, problems);
}

std::vector<IdtWork> ReadWorks(const Bytes& t, std::vector<std::string>& problems) {
  std::vector<IdtWork> works;
  try {
    if (t.empty() || t[0] != 1) Bad("the table does not begin with an author record");
    Fields fa;
    Cit scratch;
    Record(t, 0, scratch, &fa);
    if (fa.len >= t.size() || t[fa.len] != 0) Bad("the author section's length does not reach the closing byte");
    auto p = FindNextType(t, 0, 2);
    while (p && t[*p] != 0 && t[*p] != 1) {
      Cit cit;
      Fields f;
      Record(t, *p, cit, &f);
      const auto desc = FindNextType(t, *p, 16);
      IdtWork w;
      w.number = Decimal(cit.val[1]);
      w.loc = f.loc;
      if (desc) {
        Cit d;
        Record(t, *desc, d);
        w.title = d.desc[1];
      }
      works.push_back(w);
      if (f.len == 0) Bad("a work record of length 0");
      p = *p + f.len;
      if (*p >= t.size()) Bad("a work length past the end of the table");
    }
  } catch (const std::exception& e) {
    problems.push_back(std::string("ID table: ") + e.what());
  }
  return works;
}

std::optional<std::uint16_t> WhereisCit(const Bytes& table, const Cit& searched) {
  const int cls = CheckCit(searched);
  if (cls == 3 || table.empty()) return std::nullopt;
  std::uint16_t block = 0;
  const auto author = FindByNumber(table, 0, 1, 0, Decimal(searched.val[0]), block);
  if (!author) return std::nullopt;
  if (cls == 2) return block;
  const auto work = FindByNumber(table, *author, 2, 1, Decimal(searched.val[1]), block);
  if (!work) return std::nullopt;
  if (cls == 1) return block;
  return FindLowBlock(table, *work, searched, block);
}

int WordVal(const std::string& word) {
  static const std::string kOrder = "'ABGDEVZHQIKLMNCOPRSTUFXYW";
  int v[2] = {0, 0};
  int n = 0;
  for (const char c : word) {
    const char u = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
    const auto at = kOrder.find(u);
    if (at == std::string::npos || c == 0) continue;
    v[n++] = static_cast<int>(at) + 1;
    if (n == 2) break;
  }
  return (v[0] - 1) * 27 + v[1];
}

std::vector<Word> ReadWordList(const Bytes& list, std::vector<std::string>& problems) {
  std::vector<Word> words;
  for (std::uint32_t b = 0; b * kBlock < list.size(); ++b) {
    const std::uint8_t* block = list.data() + b * kBlock;
    std::size_t p = 0;
    int ordinal = 0;
    while (p < kBlock && block[p] != 0) {
      const std::size_t freq_at = p;
      while (p < kBlock && (block[p] & 0x80) != 0) ++p;
      if (p >= kBlock || block[p] == 0) break;  // the byte after the block's last word
      std::uint32_t freq = 0;
      for (std::size_t i = freq_at; i < p; ++i) freq = (freq << 7) | (block[i] & 0x7Fu);
      const std::size_t start = p;
      while (p < kBlock && block[p] != 0 && (block[p] & 0x80) == 0) ++p;
      if (p >= kBlock || (block[p] & 0x80) == 0) {
        problems.push_back("word list block " + std::to_string(b) + ": a word not followed by a byte with bit 7 set");
      }
      words.push_back({b, ++ordinal, freq, std::string(block + start, block + p)});
    }
    if (block[kBlock - 1] != 0) problems.push_back("word list block " + std::to_string(b) + " does not end with NUL");
  }
  return words;
}

namespace {
std::uint32_t Sum(const Bytes& linx, int v) {
  std::uint32_t s = 0;
  for (int i = 0; i <= v && i < static_cast<int>(linx.size()); ++i) s += linx[static_cast<std::size_t>(i)];
  return s & 0xFFFF;
}
// The last block of the range that starts at value v: the next nonzero entry,
// or the list's last block past the index's end.
std::uint32_t RangeEnd(const Bytes& linx, int v) {
  for (int i = v + 1; i < static_cast<int>(linx.size()); ++i) {
    if (linx[static_cast<std::size_t>(i)] != 0) return Sum(linx, v) + linx[static_cast<std::size_t>(i)];
  }
  return 1203;
}
}  // namespace

std::pair<std::uint32_t, std::uint32_t> PairRange(const Bytes& linx, int v) {
  return {Sum(linx, v), RangeEnd(linx, v)};
}

std::pair<std::uint32_t, std::uint32_t> LetterRange(const Bytes& linx, int letter_value) {
  const int first = (letter_value - 1) * 27;
  return {Sum(linx, first), RangeEnd(linx, std::min(first + 26, 700))};
}

std::vector<std::pair<int, std::uint32_t>> WordCounts(const Bytes& counts, const Bytes& cinx,
                                                     const Word& word, FormsSeen* seen) {
  auto index = [&](std::size_t b) -> std::uint32_t {
    const std::size_t at = b * 4;
    return (static_cast<std::uint32_t>(cinx[at]) << 24) | (static_cast<std::uint32_t>(cinx[at + 1]) << 16) |
           (static_cast<std::uint32_t>(cinx[at + 2]) << 8) | cinx[at + 3];
  };
  const std::uint32_t begin = index(word.block);
  const std::uint16_t size = static_cast<std::uint16_t>(index(word.block + 1) - begin);
  if (begin + size > counts.size()) Bad("a counts block past the end of the file");
  std::size_t p = begin;
  auto entry_size = [&](std::size_t at, std::size_t& data, std::size_t& len) {
    if ((counts[at + 1] & 0x80) == 0) {
      len = counts[at + 1];
      data = at + 2;
    } else {
      len = static_cast<std::size_t>(((counts[at + 1] & 0x7F) << 8) | counts[at + 2]);
      data = at + 3;
    }
  };
  std::size_t data = 0, len = 0;
  for (int i = 1; i < word.ordinal; ++i) {
    entry_size(p, data, len);
    p = data + len;
  }
  entry_size(p, data, len);
  if (data + len > begin + size) Bad("a counts entry past its block's counts");
  if (seen != nullptr) seen->counts.insert(data == p + 2 ? "len1" : "len2");
  std::vector<std::pair<int, std::uint32_t>> items;
  int serial = 0;
  std::size_t q = data;
  while (q < data + len) {
    const std::uint8_t b0 = counts[q++];
    int step = 0;
    int small = b0 & 3;
    if ((b0 & 0x80) == 0) {
      step = (b0 & 0x7C) >> 2;
      if (seen != nullptr) seen->counts.insert("item1");
    } else {
      step = ((b0 & 0x7C) << 6) | counts[q++];
      if (seen != nullptr) seen->counts.insert("item2");
    }
    serial += step;
    std::uint32_t count = 0;
    if (small != 0) {
      count = static_cast<std::uint32_t>(small);
      if (seen != nullptr) seen->counts.insert("small");
    } else if (counts[q] == 0) {
      count = (static_cast<std::uint32_t>(counts[q + 1]) << 8) | counts[q + 2];
      q += 3;
      if (seen != nullptr) seen->counts.insert("count16");
    } else if ((counts[q] & 0x80) != 0) {
      count = (static_cast<std::uint32_t>(counts[q] & 0x7F) << 8) | counts[q + 1];
      q += 2;
      if (seen != nullptr) seen->counts.insert("count15");
    } else {
      count = counts[q++];
      if (seen != nullptr) seen->counts.insert("count1");
    }
    items.push_back({serial, count});
  }
  if (q != data + len) Bad("a counts entry whose items overrun its length");
  return items;
}

namespace {

// The letter values of a word, for the order of the list.
std::string Skeleton(const std::string& w) {
  static const std::string kOrder = "'ABGDEVZHQIKLMNCOPRSTUFXYW";
  std::string s;
  for (const char c : w) {
    const auto at = kOrder.find(c);
    if (at != std::string::npos) s += static_cast<char>(at + 1);
  }
  return s;
}

struct AuthorEntry {
  std::string file;
  std::string name;
};

std::vector<AuthorEntry> ReadAuthorTable(const Bytes& t, std::vector<std::string>& problems) {
  std::vector<AuthorEntry> entries;
  if (t.size() < 26624) {
    problems.push_back("AUTHTAB.DIR is shorter than 26624 bytes");
    return entries;
  }
  std::size_t p = 0;
  while (true) {
    if (p + 8 > 26624) {
      problems.push_back("AUTHTAB.DIR has no *END entry in its first 26624 bytes");
      break;
    }
    std::string file;
    for (std::size_t i = 0; i < 8 && t[p + i] != ' ' && t[p + i] != 0; ++i) file += static_cast<char>(t[p + i]);
    if (file == "*END") break;
    std::size_t q = p + 8;
    std::string name;
    while (q < 26624 && (t[q] & 0x80) == 0) name += static_cast<char>(t[q++]);
    if (name.size() > 100) problems.push_back("author name longer than 100 characters: " + name);
    while (q < 26624 && t[q] != 0xFF) ++q;
    while (q < 26624 && t[q] == 0xFF) ++q;
    entries.push_back({file, name});
    p = q;
  }
  if (entries.size() > 850) problems.push_back("more than 850 entries in AUTHTAB.DIR");
  return entries;
}

// The canon's lines for author `x` and record `y` ("a", or a work number),
// collected as the canon lookup collects them.
std::vector<std::string> CanonRecord(const Bytes& idt, const std::vector<TextLine>& lines, int x,
                                     const std::string& y, std::string& problem) {
  Cit searched;
  searched.val[0] = "9999";
  searched.val[1] = "001";
  searched.val[5] = std::to_string(x);
  searched.val[6] = y;
  searched.val[7] = "1";
  const Bytes head(idt.begin(), idt.begin() + std::min<std::ptrdiff_t>(2048, static_cast<std::ptrdiff_t>(idt.size())));
  const auto block = WhereisCit(head, searched);
  std::vector<std::string> out;
  if (!block) {
    problem = "the canon lookup finds no block";
    return out;
  }
  std::size_t k = 0;
  while (k < lines.size() && lines[k].block < *block) ++k;
  while (k < lines.size() && lines[k].block == *block && CompareCit(lines[k].cit, searched) < 0) ++k;
  if (k == lines.size() || lines[k].block != *block) {
    problem = "no line of canon block " + std::to_string(*block) + " is at or after the citation";
    return out;
  }
  for (; k < lines.size(); ++k) {
    const Cit& c = lines[k].cit;
    const bool same = y == "a" ? (!c.val[6].empty() && c.val[6][0] == 'a')
                               : Decimal(c.val[6]) == Decimal(y) && IsDigit(c.val[6][0]);
    if (!same || Decimal(c.val[5]) != x) break;
    // The collector drops one trailing blank.
    std::string text = lines[k].text;
    if (!text.empty() && text.back() == ' ') text.pop_back();
    out.push_back(text);
  }
  return out;
}

}  // namespace

Report CheckCorpus(const std::filesystem::path& dir, const tlgbuild::Corpus* source) {
  Report r;
  auto& problems = r.problems;
  auto file = [&](const char* name) { return ReadFile(dir / name); };
  const Bytes authtab = file("AUTHTAB.DIR");
  const Bytes awlst = file("TLGAWLST.INX");
  const Bytes wlist = file("TLGWLIST.INX");
  const Bytes linx = file("TLGWLINX.INX");
  const Bytes wcnts = file("TLGWCNTS.INX");
  const Bytes cinx = file("TLGWCINX.INX");
  const Bytes canidt = file("DOCCAN1.IDT");
  const Bytes cantxt = file("DOCCAN1.TXT");
  if (awlst.size() != 14334) problems.push_back("TLGAWLST.INX has " + std::to_string(awlst.size()) + " bytes");
  if (wlist.size() != 1204 * kBlock) problems.push_back("TLGWLIST.INX has " + std::to_string(wlist.size()) + " bytes");
  if (linx.size() != 701) problems.push_back("TLGWLINX.INX has " + std::to_string(linx.size()) + " bytes");
  if (cinx.size() != 6144) problems.push_back("TLGWCINX.INX has " + std::to_string(cinx.size()) + " bytes");
  if (canidt.size() < 2048) problems.push_back("DOCCAN1.IDT is shorter than 2048 bytes");
  if (!problems.empty()) return r;

  // The author table and the author files.
  const auto entries = ReadAuthorTable(authtab, problems);
  std::vector<int> authors;
  for (const auto& e : entries) {
    if (e.file.size() != 7 || e.file.rfind("TLG", 0) != 0) {
      problems.push_back("author table entry " + e.file + " is no author file");
      continue;
    }
    const int n = std::stoi(e.file.substr(3));
    if (n < 1 || n > 9215) problems.push_back("author number " + std::to_string(n) + " outside 1..9215");
    if (!authors.empty() && n <= authors.back()) problems.push_back("author table out of order at " + e.file);
    authors.push_back(n);
  }

  // The author/work list: runs of authors, then unused slots.
  std::vector<std::pair<int, int>> aw;
  bool unused = false;
  for (std::size_t i = 0; i < 4778; ++i) {
    const std::uint8_t* e = awlst.data() + i * 3;
    const int a = (e[0] << 6) | (e[1] >> 2);
    const int w = ((e[1] & 3) << 8) | e[2];
    if (a == 0) {
      if (w != 0) problems.push_back("an unused author/work slot with a work number");
      unused = true;
      continue;
    }
    if (unused) problems.push_back("an author/work entry after an unused slot");
    if (!aw.empty() && std::make_pair(a, w) <= aw.back()) problems.push_back("author/work list out of order");
    aw.push_back({a, w});
  }

  // Every author's text and ID table.
  std::map<std::pair<int, int>, const tlgbuild::SourceWork*> source_works;
  if (source != nullptr) {
    for (const auto& a : source->authors) {
      for (const auto& w : a.works) source_works[{a.number, w.number}] = &w;
    }
  }
  std::set<std::pair<int, int>> idt_works;
  for (const int a : authors) {
    char name[16];
    std::snprintf(name, sizeof name, "TLG%04d", a);
    const std::string where = name;
    const Bytes txt = ReadFile(dir / (where + ".TXT"));
    const Bytes idt = ReadFile(dir / (where + ".IDT"));
    if (txt.empty() || idt.empty()) {
      problems.push_back(where + ": its text or ID table is missing");
      continue;
    }
    if (idt.size() > 65535) problems.push_back(where + ".IDT is larger than 65535 bytes");
    const auto lines = ReadTextBytes(txt, where + ".TXT", 566, &r.seen, problems);
    const auto works = ReadWorks(idt, problems);
    const std::uint32_t nblocks = static_cast<std::uint32_t>(txt.size() / kBlock);
    r.blocks_by_author[a] = nblocks;
    r.lines += lines.size();
    std::map<std::uint32_t, std::vector<WindowLine>> windows;
    auto window = [&](std::uint32_t first, std::uint32_t last) -> const std::vector<WindowLine>& {
      auto it = windows.find(first * 65536 + last);
      if (it == windows.end()) it = windows.emplace(first * 65536 + last, DecodeWindow(txt, first, last)).first;
      return it->second;
    };
    for (std::size_t wi = 0; wi < works.size(); ++wi) {
      const IdtWork& w = works[wi];
      idt_works.insert({a, w.number});
      const std::string wwhere = where + " work " + std::to_string(w.number);
      std::vector<const TextLine*> mine;
      for (const auto& l : lines) {
        if (Decimal(l.cit.val[0]) != a) problems.push_back(where + ": a line of another author");
        if (Decimal(l.cit.val[1]) == w.number) mine.push_back(&l);
      }
      if (mine.empty()) {
        problems.push_back(wwhere + ": no lines");
        continue;
      }
      r.work_blocks[{a, w.number}] = {mine.front()->block, mine.back()->block};
      if (w.loc != mine.front()->block) problems.push_back(wwhere + ": its record names block " + std::to_string(w.loc));
      const std::uint32_t end = wi + 1 < works.size() ? works[wi + 1].loc : nblocks - 1;
      if (mine.back()->block > end) problems.push_back(wwhere + ": lines beyond its end block");
      auto in_work = [&](const WindowLine& l) { return l.work == w.number; };
      auto window_for = [&](std::uint32_t first) -> const std::vector<WindowLine>& {
        return window(first, std::min(first + 2, end));
      };
      auto line_max = [&](const std::vector<WindowLine>& win) {
        std::size_t m = win.size() - 1;
        while (m > 0 && !in_work(win[m])) --m;
        return m;
      };
      // Opening the work: the first line that is the author's and the work's.
      {
        const auto& win = window_for(w.loc);
        const std::size_t m = line_max(win);
        std::size_t k = 0;
        while (k <= m && !(Decimal(win[k].cit.val[0]) == a && in_work(win[k]))) ++k;
        if (k > m || win[k].block != mine.front()->block || win[k].index != mine.front()->index_in_block) {
          problems.push_back(wwhere + ": opening it does not find its first line");
        }
      }
      for (std::size_t li = 0; li < mine.size(); ++li) {
        const TextLine& line = *mine[li];
        const std::string lwhere = wwhere + " line " + CitText(line.cit);
        // The same citation decoded across the window that starts at the
        // work's first block, where the line lies in it.
        Cit searched;
        searched.val = line.cit.val;
        searched.val[0] = Format("%04d", static_cast<unsigned>(a));
        searched.val[1] = Format("%03d", static_cast<unsigned>(w.number));
        std::optional<std::uint16_t> found;
        try {
          found = WhereisCit(idt, searched);
        } catch (const std::exception& e) {
          problems.push_back(lwhere + ": lookup: " + e.what());
          continue;
        }
        if (!found) {
          problems.push_back(lwhere + ": the citation lookup finds no block");
          continue;
        }
        std::uint32_t b = *found;
        if (b + 3 > end) b = end >= 2 ? end - 2 : 0;
        const auto& win = window_for(b);
        const std::size_t m = line_max(win);
        const Parsed wanted = Parse(searched);
        std::size_t k = 0;
        while (k <= m && Compare(win[k].parsed, wanted) < 0) ++k;
        if (k > m || win[k].block != line.block || win[k].index != line.index_in_block) {
          problems.push_back(lwhere + ": go-to-citation does not find it (lookup block " +
                             std::to_string(*found) + ", line in block " + std::to_string(line.block) + ")");
        } else if (win[k].cit.val != line.cit.val) {
          problems.push_back(lwhere + ": decodes differently across blocks");
        }
      }
      if (source != nullptr) {
        const auto it = source_works.find({a, w.number});
        if (it == source_works.end()) {
          problems.push_back(wwhere + ": not in the source");
          continue;
        }
        const tlgbuild::SourceWork& sw = *it->second;
        if (w.title != sw.title) problems.push_back(wwhere + ": title " + w.title);
        if (sw.lines.size() != mine.size()) {
          problems.push_back(wwhere + ": " + std::to_string(mine.size()) + " lines, the source has " +
                             std::to_string(sw.lines.size()));
          continue;
        }
        const std::size_t depth = sw.levels.size();
        for (std::size_t li = 0; li < mine.size(); ++li) {
          std::string dotted;
          for (std::size_t lv = 8 - depth; lv < 8; ++lv) {
            dotted += (lv > 8 - depth ? "." : "") + mine[li]->cit.val[lv];
          }
          bool upper_empty = mine[li]->cit.val[2].empty();
          for (std::size_t lv = 3; lv < 8 - depth; ++lv) upper_empty = upper_empty && mine[li]->cit.val[lv].empty();
          if (dotted != sw.lines[li].citation || !upper_empty ||
              mine[li]->cit.val[0] != Format("%04d", static_cast<unsigned>(a)) ||
              mine[li]->cit.val[1] != Format("%03d", static_cast<unsigned>(w.number))) {
            problems.push_back(wwhere + ": line " + std::to_string(li) + " decodes as " + CitText(mine[li]->cit) +
                               ", the source has " + sw.lines[li].citation);
          }
          // An empty line is written as one blank, so that it stays a line.
          const std::string& expected_text = sw.lines[li].text.empty() ? " " : sw.lines[li].text;
          if (mine[li]->text != expected_text) problems.push_back(wwhere + ": line " + sw.lines[li].citation + " text differs");
        }
      }
    }
  }
  if (std::set<std::pair<int, int>>(aw.begin(), aw.end()) != idt_works) {
    problems.push_back("the author/work list and the ID tables list different works");
  }
  if (source != nullptr && source_works.size() != idt_works.size()) problems.push_back("works missing from the corpus");

  // The word list, its order and index.
  const auto words = ReadWordList(wlist, problems);
  r.words = words.size();
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Word& w = words[i];
    if (w.text.size() > 39) problems.push_back("word longer than 39 characters: " + w.text);
    if (w.text.find('*') != std::string::npos) problems.push_back("word with a capital mark: " + w.text);
    if (i > 0) {
      const std::string a = Skeleton(words[i - 1].text), b = Skeleton(w.text);
      if (a > b || words[i - 1].text == w.text) problems.push_back("word list out of order at " + w.text);
    }
    const int v = WordVal(w.text);
    if (v <= 700) {
      const auto [first, last] = PairRange(linx, v);
      if (w.block < first || w.block > last) {
        problems.push_back("word " + w.text + " in block " + std::to_string(w.block) + " lies outside its pair's range " +
                           std::to_string(first) + ".." + std::to_string(last));
      }
    }
    const auto [lf, ll] = LetterRange(linx, (v / 27) + 1);
    if (w.block < lf || w.block > ll) problems.push_back("word " + w.text + " lies outside its letter's range");
    try {
      const auto items = WordCounts(wcnts, cinx, w, &r.seen);
      std::uint64_t sum = 0;
      int previous = 0;
      for (const auto& [serial, count] : items) {
        sum += count;
        if (serial < 1 || serial > static_cast<int>(aw.size()) || serial < previous) {
          problems.push_back("word " + w.text + ": serial number " + std::to_string(serial) + " out of place");
        }
        previous = serial;
      }
      if (sum != w.frequency) {
        problems.push_back("word " + w.text + ": counts add up to " + std::to_string(sum) + ", frequency " +
                           std::to_string(w.frequency));
      }
    } catch (const std::exception& e) {
      problems.push_back("word " + w.text + ": " + e.what());
    }
  }
  std::uint32_t previous_offset = 0;
  for (std::size_t b = 0; b < 1536; ++b) {
    const std::uint32_t v = (static_cast<std::uint32_t>(cinx[b * 4]) << 24) | (static_cast<std::uint32_t>(cinx[b * 4 + 1]) << 16) |
                            (static_cast<std::uint32_t>(cinx[b * 4 + 2]) << 8) | cinx[b * 4 + 3];
    if (v < previous_offset || v - previous_offset > 65535) problems.push_back("counts index entry " + std::to_string(b));
    previous_offset = v;
  }
  if (previous_offset != wcnts.size()) problems.push_back("the counts index does not end at the counts file's end");

  // The canon.
  std::vector<std::string> canon_problems;
  const auto canon = ReadTextBytes(cantxt, "DOCCAN1.TXT", 499, &r.seen, canon_problems);
  problems.insert(problems.end(), canon_problems.begin(), canon_problems.end());
  for (const auto& l : canon) {
    if (l.text.size() > 99) problems.push_back("canon line of 100 characters or more");
  }
  std::map<int, std::vector<int>> works_of;
  for (const auto& [a, w] : aw) works_of[a].push_back(w);
  for (const auto& [a, ws] : works_of) {
    std::string problem;
    const auto lines = CanonRecord(canidt, canon, a, "a", problem);
    if (!problem.empty() || lines.empty()) problems.push_back("canon of author " + std::to_string(a) + ": " + (problem.empty() ? "no lines" : problem));
    const tlgbuild::SourceAuthor* sa = nullptr;
    if (source != nullptr) {
      for (const auto& s : source->authors) {
        if (s.number == a) sa = &s;
      }
      if (sa != nullptr && !sa->canon.empty() && lines != sa->canon) problems.push_back("canon of author " + std::to_string(a) + " differs from the source");
    }
    for (const int w : ws) {
      std::string wp;
      const auto wl = CanonRecord(canidt, canon, a, std::to_string(w), wp);
      if (!wp.empty() || wl.empty()) problems.push_back("canon of work " + std::to_string(a) + "." + std::to_string(w) + ": " + (wp.empty() ? "no lines" : wp));
      if (source != nullptr) {
        const auto it = source_works.find({a, w});
        if (it != source_works.end() && !it->second->canon.empty() && wl != it->second->canon) {
          problems.push_back("canon of work " + std::to_string(a) + "." + std::to_string(w) + " differs from the source");
        }
      }
    }
  }
  return r;
}

}  // namespace check
