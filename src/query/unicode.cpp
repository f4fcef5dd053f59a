// Beta Code as Unicode, composed by ICU's normalizer.
#include "query/unicode.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

#include <array>
#include <cctype>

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
enum MarkSlot { kDiaeresis, kBreathing, kAccent, kIota, kMarkSlots };

struct Mark {
  char beta;
  MarkSlot slot;
  char16_t combining;
};
constexpr std::array<Mark, 7> kMarks = {{{'+', kDiaeresis, u'\u0308'},
                                         {')', kBreathing, u'\u0313'},
                                         {'(', kBreathing, u'\u0314'},
                                         {'/', kAccent, u'\u0301'},
                                         {'\\', kAccent, u'\u0300'},
                                         {'=', kAccent, u'\u0342'},
                                         {'|', kIota, u'\u0345'}}};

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
    // Final unless a letter follows, past any editorial brackets.
    std::size_t next = pos_;
    while (next < in_.size() && (in_[next] == '[' || in_[next] == ']')) ++next;
    const bool letter_follows = next < in_.size() && LetterIndex(in_[next]) >= 0;
    return letter_follows ? kSmall[18] : kFinalSigma;
  }

  static char16_t Capitalise(char16_t small) {
    if (small == u'\u03DD') return u'\u03DC';  // digamma
    if (small == kCapitalLunateSigma) return small;
    return static_cast<char16_t>(small - 0x20);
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
