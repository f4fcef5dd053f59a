#include "tlgbuild/idrun.h"

#include <algorithm>
#include <stdexcept>

namespace tlgbuild {
namespace {

constexpr std::uint8_t kHigh = 0x80;
constexpr std::uint32_t kKindLevelA = 0x10000;

struct Form {
  std::uint8_t nibble;
  Bytes data;
};

std::uint8_t High(unsigned v) { return static_cast<std::uint8_t>(kHigh | (v & 0x7F)); }

void AppendString(Bytes& data, std::string_view s) {
  for (const char c : s) data.push_back(High(static_cast<unsigned char>(c)));
  data.push_back(kEndOfString);
}

void AppendNumber(Bytes& data, unsigned n, bool wide) {
  if (wide) data.push_back(High(n >> 7));
  data.push_back(High(n));
}

// Every form that turns `prev` into `value`, shortest first.
std::vector<Form> Forms(std::string_view prev, std::string_view value, Relative relative) {
  std::vector<Form> forms;
  if (relative == Relative::kAllowed && !prev.empty()) {
    if (IncrementByOne(prev) == value) forms.push_back({0, {}});
    for (std::size_t i = 0; i < prev.size() && i < value.size(); ++i) {
      const char p = prev[i];
      if ((p >= 'A' && p <= 'Z') || (p >= 'a' && p <= 'z')) {
        std::string changed(prev);
        if (StrUpdate(changed, value[i]) && changed == value) {
          forms.push_back({14, {High(static_cast<unsigned char>(value[i]))}});
        }
        break;
      }
    }
  }
  std::size_t digits = 0;
  while (digits < value.size() && value[digits] >= '0' && value[digits] <= '9') ++digits;
  const bool canonical =
      digits > 0 && digits <= 5 && (digits == 1 || value[0] != '0');
  if (canonical) {
    const unsigned n = static_cast<unsigned>(std::stoul(std::string(value.substr(0, digits))));
    const std::string_view rest = value.substr(digits);
    if (n <= 16383) {
      const bool fits_byte = n <= 127;
      if (rest.empty()) {
        if (n >= 1 && n <= 7) forms.push_back({static_cast<std::uint8_t>(n), {}});
        if (fits_byte) forms.push_back({8, {High(n)}});
        Form wide{11, {}};
        AppendNumber(wide.data, n, true);
        forms.push_back(wide);
      } else {
        if (rest.size() == 1) {
          if (fits_byte) forms.push_back({9, {High(n), High(static_cast<unsigned char>(rest[0]))}});
          Form wide{12, {}};
          AppendNumber(wide.data, n, true);
          wide.data.push_back(High(static_cast<unsigned char>(rest[0])));
          forms.push_back(wide);
        }
        if (fits_byte) {
          Form f{10, {}};
          AppendNumber(f.data, n, false);
          AppendString(f.data, rest);
          forms.push_back(f);
        }
        Form wide{13, {}};
        AppendNumber(wide.data, n, true);
        AppendString(wide.data, rest);
        forms.push_back(wide);
      }
    }
  }
  Form str{15, {}};
  AppendString(str.data, value);
  forms.push_back(str);
  std::stable_sort(forms.begin(), forms.end(),
                   [](const Form& x, const Form& y) { return x.data.size() < y.data.size(); });
  return forms;
}

}  // namespace

std::size_t FormChooser::Pick(std::size_t count, std::uint32_t kind) {
  const std::uint64_t n = calls_[kind]++;
  if (period_ <= 0 || count < 2) return 0;
  if (n >= 1 && n < count) return static_cast<std::size_t>(n);
  const auto period = static_cast<std::uint64_t>(period_);
  if (n % period != 0) return 0;
  return 1 + static_cast<std::size_t>((n / period) % (count - 1));
}

bool IsEncodableValue(std::string_view value) {
  if (value.empty() || value.size() > 149) return false;
  return std::all_of(value.begin(), value.end(), [](char c) { return c >= 0x20 && c < 0x7F; });
}

void RunWriter::Set(int level, std::string_view value, Relative relative) {
  if (!IsEncodableValue(value)) throw std::logic_error("value cannot be carried by ID bytes");
  const std::vector<Form> forms = Forms(cit_[level], value, relative);
  std::uint32_t kind = 0;
  for (const Form& f : forms) kind |= 1u << f.nibble;
  const Form& form = forms[chooser_.Pick(forms.size(), kind)];
  if (level >= kLevelV) {
    out_.push_back(static_cast<std::uint8_t>(((15 - level) << 4) | form.nibble));
  } else if (level == kLevelA && out_.size() == run_start_ && chooser_.Pick(2, kKindLevelA) == 0) {
    // Left nibble 13 as the first byte of a run names level a.
    out_.push_back(static_cast<std::uint8_t>(0xD0 | form.nibble));
  } else {
    out_.push_back(static_cast<std::uint8_t>(0xE0 | form.nibble));
    out_.push_back(High(static_cast<unsigned>(level)));
  }
  out_.insert(out_.end(), form.data.begin(), form.data.end());
  cit_[level] = std::string(value);
  ResetBelow(cit_, level);
}

void RunWriter::SetFrom(int first, const CitationValues& values, Relative relative) {
  Set(first, values[first], relative);
  for (int level = first + 1; level < kLevelCount; ++level) {
    if (cit_[level] != values[level]) Set(level, values[level], relative);
  }
}

}  // namespace tlgbuild
