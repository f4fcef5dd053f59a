// The answers of pelmar-query.
#include "query/output.h"

#include <array>

namespace query {

std::string Output::JsonString(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          std::array<char, 8> hex{};
          std::snprintf(hex.data(), hex.size(), "\\u%04x", c);
          out += hex.data();
        } else {
          out += ch;  // text is ASCII, or UTF-8 from the Unicode conversion
        }
    }
  }
  return out + "\"";
}

void Output::WriteTsv(const Row& row) {
  std::string line;
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) line += '\t';
    for (char c : row[i].text) line += c == '\t' || c == '\n' || c == '\r' ? ' ' : c;
  }
  line += '\n';
  std::fputs(line.c_str(), out_);
}

void Output::WriteJsonObject(const Row& row) {
  std::string obj = "{";
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i > 0) obj += ", ";
    obj += JsonString(row[i].name) + ": " + (row[i].number ? row[i].text : JsonString(row[i].text));
  }
  obj += "}";
  std::fputs(obj.c_str(), out_);
}

void Output::BeginList(const char* wrap) {
  rows_ = 0;
  wrapped_ = wrap != nullptr;
  if (format_ != Format::Json) return;
  if (wrapped_) std::fprintf(out_, "{%s: ", JsonString(wrap).c_str());
  std::fputs("[", out_);
}

void Output::Add(const Row& row) {
  if (format_ == Format::Tsv) {
    WriteTsv(row);
  } else {
    std::fputs(rows_ == 0 ? "\n  " : ",\n  ", out_);
    WriteJsonObject(row);
  }
  ++rows_;
}

void Output::EndList(const Row& closing) {
  if (format_ == Format::Tsv) {
    for (const Field& f : closing) WriteTsv({{f.name, f.name}, f});
    return;
  }
  std::fputs(rows_ == 0 ? "]" : "\n]", out_);
  for (const Field& f : closing) {
    std::fprintf(out_, ", %s: %s", JsonString(f.name).c_str(),
                 f.number ? f.text.c_str() : JsonString(f.text).c_str());
  }
  if (wrapped_) std::fputs("}", out_);
  std::fputs("\n", out_);
}

void Output::Single(const Row& row) {
  if (format_ == Format::Tsv) {
    WriteTsv(row);
    return;
  }
  WriteJsonObject(row);
  std::fputs("\n", out_);
}

void Output::Strings(const std::vector<std::string>& lines) {
  if (format_ == Format::Tsv) {
    for (const std::string& l : lines) WriteTsv({{"line", l}});
    return;
  }
  std::fputs("[", out_);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    std::fputs(i == 0 ? "\n  " : ",\n  ", out_);
    std::fputs(JsonString(lines[i]).c_str(), out_);
  }
  std::fputs(lines.empty() ? "]\n" : "\n]\n", out_);
}

}  // namespace query
