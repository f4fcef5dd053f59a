// Greek between Beta Code and Unicode. Beta Code to Unicode writes each
// letter with its combining marks and lets ICU's normalizer compose them;
// Unicode to Beta Code decomposes the text with ICU first, so that every
// normalization form meets the same table of base letters and marks.
#include "unicode/unicode.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <array>
#include <cstdio>
#include <cctype>
#include <optional>
#include <vector>

namespace {

constexpr std::string_view kBetaLetters = "ABGDEVZHQIKLMNCOPRSTUFXYW";
// The small Greek letters in the order of kBetaLetters.
constexpr std::array<char16_t, 25> kSmall = {
    u'\u03B1', u'\u03B2', u'\u03B3', u'\u03B4', u'\u03B5', u'\u03DD', u'\u03B6',
    u'\u03B7', u'\u03B8', u'\u03B9', u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD',
    u'\u03BE', u'\u03BF', u'\u03C0', u'\u03C1', u'\u03C3', u'\u03C4', u'\u03C5',
    u'\u03C6', u'\u03C7', u'\u03C8', u'\u03C9'};

constexpr char16_t kFinalSigma = u'\u03C2';
constexpr char16_t kLunateSigma = u'\u03F2';
constexpr char16_t kCapitalLunateSigma = u'\u03F9';

// The marks in the order they are written after the letter, so that the
// normalizer composes them: diaeresis, breathing, accent, iota subscript.
enum MarkSlot { kDiaeresis, kBreathing, kAccent, kIota, kBelow, kMarkSlots };

struct Mark {
  char beta;
  MarkSlot slot;
  char16_t combining;
};
constexpr std::array<Mark, 8> kMarks = {{{'+', kDiaeresis, u'\u0308'},
                                         {')', kBreathing, u'\u0313'},
                                         {'(', kBreathing, u'\u0314'},
                                         {'/', kAccent, u'\u0301'},
                                         {'\\', kAccent, u'\u0300'},
                                         {'=', kAccent, u'\u0342'},
                                         {'|', kIota, u'\u0345'},
                                         {'?', kBelow, u'\u0323'}}};

const Mark* FindMark(char c) {
  for (const Mark& m : kMarks) {
    if (m.beta == c) return &m;
  }
  return nullptr;
}

int LetterIndex(char c) {
  const auto at = kBetaLetters.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

class Converter {
 public:
  explicit Converter(std::string_view beta) : in_(beta) {}

  icu::UnicodeString Run() {
    while (pos_ < in_.size()) {
      const char c = in_[pos_];
      if (c == '&' || c == '$') {
        latin_ = c == '&';
        ++pos_;
        while (pos_ < in_.size() && IsDigit(in_[pos_])) ++pos_;
      } else if (latin_) {
        Latin();
      } else if (c == '*') {
        ++pos_;
        Capital();
      } else if (LetterIndex(c) >= 0) {
        ++pos_;
        Letter(c, false);
      } else {
        ++pos_;
        Other(c);
      }
    }
    return out_;
  }

 private:
  // Collects the marks that stand at pos_ into their slots.
  void TakeMarks(std::array<char16_t, kMarkSlots>& slots) {
    while (pos_ < in_.size()) {
      const Mark* m = FindMark(in_[pos_]);
      if (m == nullptr) break;
      slots[m->slot] = m->combining;
      ++pos_;
    }
  }

  void Capital() {
    std::array<char16_t, kMarkSlots> slots{};
    TakeMarks(slots);
    if (pos_ >= in_.size() || LetterIndex(in_[pos_]) < 0) {
      out_.append(u'*');
      return;
    }
    const char c = in_[pos_++];
    Letter(c, true, slots);
  }

  void Letter(char c, bool capital, std::array<char16_t, kMarkSlots> slots = {}) {
    const int index = LetterIndex(c);
    char16_t base = kSmall[static_cast<std::size_t>(index)];
    if (kBetaLetters[static_cast<std::size_t>(index)] == 'S') base = Sigma(capital);
    if (capital) base = Capitalise(base);
    TakeMarks(slots);
    out_.append(base);
    for (char16_t m : slots) {
      if (m != 0) out_.append(m);
    }
  }

  char16_t Sigma(bool capital) {
    if (pos_ < in_.size() && in_[pos_] >= '1' && in_[pos_] <= '3') {
      const char form = in_[pos_++];
      if (form == '3') return capital ? kCapitalLunateSigma : kLunateSigma;
      return form == '2' && !capital ? kFinalSigma : kSmall[18];
    }
    if (capital) return kSmall[18];
    // Final unless a letter or an apostrophe follows (an elided sigma is
    // not final), past its own marks and any editorial brackets.
    std::size_t next = pos_;
    while (next < in_.size() &&
           (in_[next] == '[' || in_[next] == ']' || FindMark(in_[next]) != nullptr)) {
      ++next;
    }
    const bool letter_follows =
        next < in_.size() && (LetterIndex(in_[next]) >= 0 || in_[next] == '\'');
    return letter_follows ? kSmall[18] : kFinalSigma;
  }

  static char16_t Capitalise(char16_t small) {
    if (small == u'\u03DD') return u'\u03DC';  // digamma
    if (small == kCapitalLunateSigma) return small;
    return static_cast<char16_t>(small - 0x20);
  }

  // The number written after a markup character, or -1 when none is.
  int MarkupNumber() {
    if (pos_ >= in_.size() || !IsDigit(in_[pos_])) return -1;
    int n = 0;
    while (pos_ < in_.size() && IsDigit(in_[pos_]) && n < 10000) n = n * 10 + (in_[pos_++] - '0');
    return n;
  }

  // A markup character with its number: the symbol it stands for, or the
  // characters themselves when the table has none.
  void Markup(char c) {
    const std::size_t start = pos_ - 1;
    const int n = MarkupNumber();
    char16_t symbol = 0;
    if (c == '#') {
      switch (n) {
        case -1: symbol = u'\u0374'; break;  // numeral sign (keraia)
        case 1: symbol = u'\u03DF'; break;   // koppa
        case 2: symbol = u'\u03DB'; break;   // stigma
        case 3: symbol = u'\u03D9'; break;   // archaic koppa
        case 5: symbol = u'\u03E1'; break;   // sampi
        case 22: symbol = u'\u0375'; break;  // lower numeral sign
        default: break;
      }
    } else if (c == '%' && n == -1) {
      symbol = u'\u2020';  // dagger
    } else if (c == '[' || c == ']') {
      const bool open = c == '[';
      if (n == -1) symbol = static_cast<char16_t>(c);
      if (n == 1) symbol = open ? u'(' : u')';
      if (n == 2) symbol = open ? u'\u27E8' : u'\u27E9';
    }
    if (symbol != 0) {
      out_.append(symbol);
      return;
    }
    for (std::size_t i = start; i < pos_; ++i) out_.append(static_cast<char16_t>(in_[i]));
  }

  void Other(char c) {
    switch (c) {
      case ':':
        out_.append(u'\u0387');
        break;
      case ';':
        out_.append(u'\u037E');
        break;
      case '\'':
        out_.append(u'\u2019');
        break;
      case '_':
        out_.append(u'\u2014');
        break;
      case '#':
      case '%':
      case '[':
      case ']':
        Markup(c);
        break;
      default:
        out_.append(static_cast<char16_t>(static_cast<unsigned char>(c)));
    }
  }

  void Latin() {
    char c = in_[pos_++];
    bool capital = false;
    if (c == '*' && pos_ < in_.size() && std::isalpha(static_cast<unsigned char>(in_[pos_])) != 0) {
      capital = true;
      c = in_[pos_++];
    }
    if (std::isalpha(static_cast<unsigned char>(c)) != 0) {
      c = static_cast<char>(capital ? std::toupper(static_cast<unsigned char>(c))
                                    : std::tolower(static_cast<unsigned char>(c)));
    }
    out_.append(static_cast<char16_t>(static_cast<unsigned char>(c)));
  }

  std::string_view in_;
  std::size_t pos_ = 0;
  bool latin_ = false;
  icu::UnicodeString out_;
};

}  // namespace

std::string BetaToUnicode(std::string_view beta) {
  const icu::UnicodeString decomposed = Converter(beta).Run();
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  std::string out;
  if (U_FAILURE(status) || nfc == nullptr) {
    decomposed.toUTF8String(out);
    return out;
  }
  const icu::UnicodeString composed = nfc->normalize(decomposed, status);
  (U_FAILURE(status) ? decomposed : composed).toUTF8String(out);
  return out;
}

namespace {

// ---- Unicode to Beta Code ----

// A Greek base letter of the decomposed text: its Beta Code letter, whether
// it is a capital, and the number that chooses its form (the lunate sigma's
// 3). Symbols are the numeral letters, which take no marks and are no
// letters of a word.
struct GreekBase {
  char32_t code;
  char letter;  // 0 for a symbol
  bool capital;
  const char* beta;  // the symbol's Beta Code, or the letter's form number
};

// Letters beyond the two alphabets: digamma, lunate sigma, the letters'
// variant shapes (which Beta Code writes as the letter), and the numeral
// symbols.
constexpr std::array<GreekBase, 20> kOtherBases = {{
    {U'\u03DD', 'V', false, ""},    {U'\u03DC', 'V', true, ""},
    {U'\u03F2', 'S', false, "3"},   {U'\u03F9', 'S', true, "3"},
    {U'\u03D0', 'B', false, ""},    {U'\u03D1', 'Q', false, ""},
    {U'\u03D5', 'F', false, ""},    {U'\u03D6', 'P', false, ""},
    {U'\u03F0', 'K', false, ""},    {U'\u03F1', 'R', false, ""},
    {U'\u03F5', 'E', false, ""},    {U'\u03D2', 'U', true, ""},
    {U'\u03DF', 0, false, "#1"},    {U'\u03DE', 0, true, "#1"},
    {U'\u03DB', 0, false, "#2"},    {U'\u03DA', 0, true, "#2"},
    {U'\u03D9', 0, false, "#3"},    {U'\u03D8', 0, true, "#3"},
    {U'\u03E1', 0, false, "#5"},    {U'\u03E0', 0, true, "#5"},
}};

constexpr char32_t kSmallFinalSigma = U'\u03C2';

// The base letter at `c`, or nullptr.
std::optional<GreekBase> FindBase(char32_t c) {
  if (c >= U'\u03B1' && c <= U'\u03C9') {
    if (c == kSmallFinalSigma) return GreekBase{c, 'S', false, "2"};
    for (std::size_t i = 0; i < kSmall.size(); ++i) {
      if (kSmall[i] == c) return GreekBase{c, kBetaLetters[i], false, ""};
    }
  }
  if (c >= U'\u0391' && c <= U'\u03A9' && c != U'\u03A2') {
    for (std::size_t i = 0; i < kSmall.size(); ++i) {
      if (kSmall[i] == c + 0x20) return GreekBase{c, kBetaLetters[i], true, ""};
    }
  }
  for (const GreekBase& b : kOtherBases) {
    if (b.code == c) return b;
  }
  return std::nullopt;
}

bool IsGreekLetterCode(char32_t c) {
  const auto base = FindBase(c);
  return base && base->letter != 0;
}

// A combining mark of the decomposed text as Beta Code, or 0.
char MarkBeta(char32_t c) {
  switch (c) {
    case U'\u0313': return ')';
    case U'\u0314': return '(';
    case U'\u0301': return '/';
    case U'\u0300': return '\\';
    case U'\u0342':
    case U'\u0303':  // a tilde written for the circumflex
    case U'\u0311':  // an inverted breve written for the circumflex
      return '=';
    case U'\u0308': return '+';
    case U'\u0345': return '|';
    case U'\u0323': return '?';
    default: return 0;
  }
}

bool IsCombining(char32_t c) { return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1DC0 && c <= 0x1DFF); }

// Spacing forms of the marks, which some editions set before a capital
// (U+1FBF is also written as the apostrophe). The decomposition leaves them
// spacing; their combining marks are given here.
std::u32string_view SpacingMarks(char32_t c) {
  switch (c) {
    case U'\u1FBF': return U"\u0313";
    case U'\u1FFE': return U"\u0314";
    case U'\u1FFD': return U"\u0301";
    case U'\u1FEF': return U"\u0300";
    case U'\u1FC0': return U"\u0342";
    default: return {};
  }
}

bool IsApostrophe(char32_t c) {
  return c == U'\'' || c == U'\u2019' || c == U'\u02BC' || c == U'\u1FBD' || c == U'\u1FBF';
}

// Punctuation and signs beyond ASCII, in either flavour.
const char* SignBeta(char32_t c) {
  switch (c) {
    case U'\u00B7': return ":";  // ano teleia (U+0387 decomposes to it)
    case U'\u2019': case U'\u02BC': case U'\u1FBD': return "'";
    case U'\u2018': case U'\u201C': case U'\u201D': case U'\u201E': case U'\u02BD':
    case U'\u00AB': case U'\u00BB': case U'\u2039': case U'\u203A':
      return "\"";
    case U'\u2014': case U'\u2015': return "_";
    case U'\u2010': case U'\u2011': case U'\u2012': case U'\u2013': return "-";
    case U'\u02B9': case U'\u0374': case U'\u2032': return "#";  // keraia
    case U'\u0375': return "#22";
    case U'\u2020': return "%";
    case U'\u3008': case U'\u27E8': case U'\u2329': return "[2";
    case U'\u3009': case U'\u27E9': case U'\u232A': return "]2";
    case U'\u2026': return "...";
    case U'\u00A0': case U'\u2002': case U'\u2003': case U'\u2009': case U'\u202F': return " ";
    default: return nullptr;
  }
}

bool IsLatinLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

bool IsVowelLetter(char letter) {
  return letter == 'A' || letter == 'E' || letter == 'H' || letter == 'I' || letter == 'O' ||
         letter == 'U' || letter == 'W';
}

class ToBeta {
 public:
  ToBeta(const icu::UnicodeString& text, UnconvertedCounts* unconverted, BetaFlavour flavour)
      : unconverted_(unconverted), pattern_(flavour == BetaFlavour::kPattern) {
    for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) cps_.push_back(text.char32At(i));
  }

  std::string Run() {
    while (at_ < cps_.size()) Step();
    if (latin_) out_ += '$';
    return out_;
  }

 private:
  char32_t At(std::size_t i) const { return i < cps_.size() ? cps_[i] : 0; }

  void Unconverted(char32_t c) {
    if (unconverted_ != nullptr) ++(*unconverted_)[c];
  }

  void Greek() {
    if (latin_) {
      out_ += '$';
      latin_ = false;
    }
  }

  // Leaves Latin mode unless more Latin letters come before the next Greek
  // letter; digits stay inside, so that no $ is followed by a digit (which
  // would make it a font number).
  void MaybeLeaveLatin(char32_t c) {
    if (!latin_ || (c >= U'0' && c <= U'9')) return;
    for (std::size_t i = at_; i < cps_.size(); ++i) {
      if (IsLatinLetter(cps_[i])) return;
      if (IsGreekLetterCode(cps_[i])) break;
    }
    Greek();
  }

  void Step() {
    const char32_t c = cps_[at_];
    if (auto base = FindBase(c)) {
      Greek();
      ++at_;
      Letter(*base, {});
      return;
    }
    if (IsCombining(c) || !SpacingMarks(c).empty()) {
      FloatingMarks();
      return;
    }
    ++at_;
    if (c < 0x80) {
      Ascii(static_cast<char>(c));
      return;
    }
    if (const char* sign = SignBeta(c)) {
      MaybeLeaveLatin(c);
      out_ += sign;
      return;
    }
    Unconverted(c);
  }

  void Ascii(char c) {
    if (pattern_) {
      out_ += c;
      return;
    }
    if (IsLatinLetter(static_cast<unsigned char>(c))) {
      if (!latin_) {
        out_ += '&';
        latin_ = true;
      }
      if (c >= 'A' && c <= 'Z') {
        out_ += '*';
        c = static_cast<char>(c - 'A' + 'a');
      }
      out_ += c;
      // Accents on a Latin letter have no place in Latin mode.
      while (at_ < cps_.size() && IsCombining(cps_[at_])) Unconverted(cps_[at_++]);
      return;
    }
    MaybeLeaveLatin(static_cast<unsigned char>(c));
    switch (c) {
      case ' ': case ',': case '.': case '!': case '-': case ';': case ':': case '\'': case '"':
      case '[': case ']':
        out_ += c;
        return;
      case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8':
      case '9':
        out_ += c;
        return;
      case '(':
        out_ += "[1";
        return;
      case ')':
        out_ += "]1";
        return;
      case '\t': case '\n': case '\r':
        out_ += ' ';
        return;
      case '?':
        // In Greek, Beta Code's ? is the dot below a letter.
        if (latin_) {
          out_ += c;
          return;
        }
        [[fallthrough]];
      default:
        Unconverted(static_cast<unsigned char>(c));
    }
  }

  // Marks with no letter before them: those standing before a Greek letter
  // are its own (an edition's breathing set before a capital); otherwise a
  // smooth breathing is the apostrophe and the others are left out.
  void FloatingMarks() {
    std::u32string marks;
    const bool after_letter = at_ > 0 && IsGreekLetterCode(At(at_ - 1));
    while (at_ < cps_.size()) {
      const char32_t c = cps_[at_];
      const std::u32string_view spacing = SpacingMarks(c);
      if (!spacing.empty()) {
        marks += spacing;
      } else if (IsCombining(c)) {
        marks += c;
      } else {
        break;
      }
      ++at_;
    }
    if (!after_letter) {
      if (auto base = FindBase(At(at_)); base && base->letter != 0) {
        Greek();
        ++at_;
        Letter(*base, marks);
        return;
      }
    }
    for (const char32_t m : marks) {
      if (m == U'\u0313') {
        MaybeLeaveLatin(m);
        out_ += '\'';
      } else {
        Unconverted(m);
      }
    }
  }

  void Letter(const GreekBase& base, std::u32string marks) {
    while (at_ < cps_.size() && IsCombining(cps_[at_])) marks += cps_[at_++];
    if (base.letter == 0) {
      out_ += base.beta;
      for (const char32_t m : marks) Unconverted(m);
      return;
    }
    char breathing = 0;
    char accent = 0;
    bool diaeresis = false;
    bool iota = false;
    bool below = false;
    bool apostrophe = false;
    const bool takes_breathing = IsVowelLetter(base.letter) || base.letter == 'R';
    for (const char32_t m : marks) {
      const char b = MarkBeta(m);
      if ((b == ')' || b == '(') && takes_breathing && breathing == 0) {
        breathing = b;
      } else if (b == ')') {
        // A smooth breathing on a consonant, or on a letter that has its
        // breathing already (ῥ̓ for ῥ’): the elision.
        apostrophe = true;
      } else if (b == '/' || b == '\\' || b == '=') {
        accent = b;
      } else if (b == '+') {
        diaeresis = true;
      } else if (b == '|') {
        iota = true;
      } else if (b == '?') {
        below = true;
      } else {
        Unconverted(m);
      }
    }
    std::string form = base.beta;
    if (base.letter == 'S' && !base.capital) form = SigmaForm(form, apostrophe);
    if (base.letter == 'S' && pattern_) form.clear();
    if (base.capital) {
      out_ += '*';
      if (breathing != 0) out_ += breathing;
      if (accent != 0) out_ += accent;
      out_ += base.letter;
      out_ += form;
    } else {
      out_ += base.letter;
      out_ += form;
      if (breathing != 0) out_ += breathing;
    }
    if (diaeresis) out_ += '+';
    if (accent != 0 && !base.capital) out_ += accent;
    if (iota) out_ += '|';
    if (below) out_ += '?';
    if (apostrophe) out_ += '\'';
  }

  // The form number a small sigma needs beside its plain S: none where the
  // place gives the same form (medial before a letter or an apostrophe,
  // final elsewhere), 1 or 2 where it would give the other.
  std::string SigmaForm(const std::string& form, bool apostrophe) const {
    if (form == "3") return form;
    std::size_t next = at_;
    while (next < cps_.size() && (cps_[next] == U'[' || cps_[next] == U']')) ++next;
    const char32_t c = At(next);
    const auto base = FindBase(c);
    const bool medial_place = apostrophe || IsApostrophe(c) || c == U'\u0313' ||
                              (base && base->letter != 0 && !base->capital);
    const bool final_letter = form == "2";
    if (final_letter) return medial_place ? "2" : "";
    return medial_place ? "" : "1";
  }

  UnconvertedCounts* unconverted_;
  bool pattern_;
  std::vector<char32_t> cps_;
  std::size_t at_ = 0;
  bool latin_ = false;
  std::string out_;
};

}  // namespace

std::string UnicodeToBeta(std::string_view utf8, UnconvertedCounts* unconverted, BetaFlavour flavour) {
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  if (U_FAILURE(status) || nfd == nullptr) return ToBeta(text, unconverted, flavour).Run();
  const icu::UnicodeString decomposed = nfd->normalize(text, status);
  return ToBeta(U_FAILURE(status) ? text : decomposed, unconverted, flavour).Run();
}

bool HasNonAscii(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  return false;
}

std::optional<std::string> PatternAsBeta(std::string_view typed, std::string* unconvertible) {
  if (!HasNonAscii(typed)) return std::string(typed);
  UnconvertedCounts unconverted;
  std::string beta = UnicodeToBeta(typed, &unconverted, BetaFlavour::kPattern);
  if (unconverted.empty()) return beta;
  if (unconvertible != nullptr) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(unconverted.begin()->first));
    *unconvertible = code;
  }
  return std::nullopt;
}
