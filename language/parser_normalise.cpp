// Normalisation, words and raw words.
#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include "language/parser.h"

namespace {

constexpr unsigned char kMarkerByte = 250;

// Character classes of pass 2 (below). Byte 250 is retained: markers pass through.
enum : unsigned char {
  kRemove = 0,  // removed, leaves no separator
  kKeep,        // retained as it is
  kLower,       // a letter "a" to "z": retained in capitals
  kSemicolon,
  kBlank,  // codes 0 to 13 and the space
  kSlash,
  kBrace,
};

constexpr std::array<unsigned char, 256> MakeFilterClasses() {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c <= 13; ++c) t[c] = kBlank;
  t[' '] = kBlank;
  t[';'] = kSemicolon;
  t['/'] = kSlash;
  t['{'] = kBrace;
  t['('] = kKeep;
  t[')'] = kKeep;
  t['*'] = kKeep;
  t['_'] = kKeep;
  for (int c = '0'; c <= '9'; ++c) t[c] = kKeep;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = kKeep;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = kLower;
  t[kMarkerByte] = kKeep;
  return t;
}
constexpr std::array<unsigned char, 256> kFilter = MakeFilterClasses();

constexpr std::array<bool, 256> MakeWordChars() {
  std::array<bool, 256> t{};
  t['*'] = true;
  t['_'] = true;
  for (int c = '0'; c <= '9'; ++c) t[c] = true;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = true;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = true;
  return t;
}
constexpr std::array<bool, 256> kWordChar = MakeWordChars();

inline unsigned char U(char c) {
  return static_cast<unsigned char>(c);
}
inline bool IsWordChar(char c) {
  return kWordChar[U(c)];
}

// Appends a line marker: byte 250, the number in decimal, byte 250.
void AppendMarker(std::string& out, std::size_t number) {
  char digits[24];
  int k = 0;
  do {
    digits[k++] = static_cast<char>('0' + number % 10);
    number /= 10;
  } while (number != 0);
  out += kZubalMarker;
  while (k > 0) out += digits[--k];
  out += kZubalMarker;
}

inline bool IsTerminator(char c) {
  return c == 13 || c == 10 || c == 0;
}

// The three passes of normalisation, fused into one walk over the text that writes one
// output:
//   pass 1 numbers the lines: each line becomes " " + marker + " " + its content (a CR LF
//     pair is one line break; a lone CR, a lone LF or a NUL each end a line; a break at the
//     very end opens one more, empty, line), and byte 250 in the content is removed, since
//     only markers may carry it (it is a letter with an accent);
//   pass 2 filters what pass 1 gives: retained characters (letters in capitals), one space
//     for a run of blanks, one ";" for a run of semicolons, comments and everything else
//     removed;
//   pass 3 drops each line whose content, after pass 2, is shorter than two characters.
// The walk feeds pass 2 with the characters pass 1 would give, and applies pass 3 to a line
// as soon as the next marker is due.
class Normaliser {
 public:
  explicit Normaliser(const std::string& text) : text_(text), n_(text.size()) {}

  std::string Run() {
    // Room for everything at once, so the output is never copied while it grows: each
    // line adds at most its marker and two spaces (a CR LF pair is counted twice here).
    const std::size_t breaks = CountTerminators();
    const std::size_t digits = std::to_string(breaks + 1).size();
    out_.reserve(n_ + (breaks + 1) * (digits + 4));
    std::size_t i = 0;
    StartLine();  // pass 1 runs at least once
    while (true) {
      i = Content(i);
      if (i >= n_) break;
      // On a terminator: a CR directly followed by LF is one line break.
      if (text_[i] == 13 && i + 1 < n_ && text_[i + 1] == 10) ++i;
      ++i;
      StartLine();
    }
    CloseLine();
    return std::move(out_);
  }

 private:
  // CR, LF and NUL bytes, counted in runs of at most 255 with a byte-wide sum, which the
  // compiler turns into vector instructions.
  std::size_t CountTerminators() const {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text_.data());
    std::size_t total = 0;
    for (std::size_t i = 0; i < n_;) {
      const std::size_t end = std::min(n_, i + 255);
      unsigned char run = 0;
      for (; i < end; ++i) {
        const unsigned char c = bytes[i];
        run += (c == 13) + (c == 10) + (c == 0);
      }
      total += run;
    }
    return total;
  }

  // Pass 2 on a blank (codes 0 to 13, space).
  void Blank() {
    if (!afterSeparator_ && !afterSemicolon_) {
      out_ += ' ';
      afterSeparator_ = true;
    }
  }

  // Pass 3 on the line whose marker was written last.
  void CloseLine() {
    if (hasLine_ && out_.size() - contentStart_ < 2) out_.resize(markerStart_);
  }

  // Pass 1's " " + marker + " " for the next line, through pass 2 and pass 3.
  void StartLine() {
    ++line_;
    Blank();      // the space before the marker still ends the previous line's content
    CloseLine();  // so that line is complete now
    markerStart_ = out_.size();
    AppendMarker(out_, line_);
    contentStart_ = out_.size();
    hasLine_ = true;
    afterSeparator_ = afterSemicolon_ = false;  // marker characters are retained
    Blank();
  }

  // Pass 2 on the content of one line from `i`; returns the index of its terminator, or
  // n_ at the end of the text. Comments may carry the walk onto later lines.
  std::size_t Content(std::size_t i) {
    while (i < n_) {
      const char c = text_[i];
      switch (kFilter[U(c)]) {
        case kKeep:
          if (U(c) == kMarkerByte) break;  // pass 1 removed it
          out_ += c;
          afterSeparator_ = afterSemicolon_ = false;
          break;
        case kLower:
          out_ += static_cast<char>(c - 'a' + 'A');
          afterSeparator_ = afterSemicolon_ = false;
          break;
        case kSemicolon:
          if (!afterSemicolon_) {
            out_ += ';';
            afterSemicolon_ = true;
          }
          break;
        case kBlank:
          if (IsTerminator(c)) return i;
          Blank();
          break;
        case kSlash: {
          std::size_t j = i + 1;
          while (j < n_ && U(text_[j]) == kMarkerByte) ++j;  // not in pass 1's text
          if (j < n_ && text_[j] == '/') {
            // A line comment ends with its line: on to the space before the next marker.
            while (j < n_ && !IsTerminator(text_[j])) ++j;
            return j;
          }
          break;
        }
        case kBrace:
          // A brace comment, with the markers of the lines inside it; one never closed ends
          // with the text.
          i = SkipBraceComment(i + 1);
          if (i >= n_) return n_;
          break;
        default:
          break;
      }
      ++i;
    }
    return n_;
  }

  // From `i` to the next "}" (its index), counting the line breaks passed; n_ when none.
  std::size_t SkipBraceComment(std::size_t i) {
    while (i < n_) {
      const char c = text_[i];
      if (c == '}') return i;
      if (IsTerminator(c)) {
        if (c == 13 && i + 1 < n_ && text_[i + 1] == 10) ++i;
        ++line_;  // this line's marker lies inside the comment and is removed with it
      }
      ++i;
    }
    return n_;
  }

  const std::string& text_;
  const std::size_t n_;
  std::string out_;
  std::size_t line_ = 0;
  bool afterSeparator_ = true;
  bool afterSemicolon_ = true;
  bool hasLine_ = false;
  std::size_t markerStart_ = 0;
  std::size_t contentStart_ = 0;
};

}  // namespace

void TZubal_Parser::Normalise(std::string& text) {
  text = Normaliser(text).Run();
}

void TZubal_Parser::SkipToWord(std::size_t& position) const {
  const std::size_t n = Source.size();
  while (position >= 1 && position <= n) {
    const char c = Source[position - 1];
    if (IsWordChar(c) || c == '(' || c == ')') return;
    if (c == kZubalMarker) {
      // Pass the marker whole: on to the character after its closing byte.
      const std::size_t close = Source.find(kZubalMarker, position);  // 0-based from position+1
      position = close == std::string::npos ? n + 1 : close + 2;
      continue;
    }
    ++position;
  }
}

void TZubal_Parser::ReadWord(std::size_t& position, std::string& word,
                             std::string& parameter) const {
  const std::size_t n = Source.size();
  SkipToWord(position);
  word.clear();
  while (position >= 1 && position <= n && IsWordChar(Source[position - 1])) {
    char c = Source[position - 1];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    word += c;
    ++position;
  }
  std::size_t ahead = position;
  SkipToWord(ahead);
  if (ahead >= 1 && ahead <= n && Source[ahead - 1] == '(') {
    const std::size_t close = Source.find(')', ahead);  // 0-based index, searching after "("
    if (close == std::string::npos) {
      parameter.assign(Source, ahead, std::string::npos);
      position = n + 1;
    } else {
      parameter.assign(Source, ahead, close - ahead);
      position = close + 1;  // on the ")"
    }
  } else {
    parameter.clear();
  }
}

std::string TZubal_Parser::ReadRawWord(std::size_t& position) const {
  const std::size_t n = Source.size();
  if (position < 1 || position > n) return {};
  if (Source[position - 1] == ' ') {
    ++position;
    return " ";
  }
  const std::size_t space = Source.find(' ', position - 1);
  const std::size_t end = space == std::string::npos ? n : space;
  std::string word = Source.substr(position - 1, end - (position - 1));
  position = end + 1;
  return word;
}
