/*
 * Holds an INI-style settings text as lines, each with its own line ending, so that reading and
 * writing keys leaves every other byte as it was. SetText splits the text and Text joins it back.
 * Lookups find a section header, then a key between that header and the next one, both compared
 * without regard to ASCII case. WriteString replaces a found key's line, inserts a missing key at
 * its section's end, or appends a new section.
 */
#include "world/profile_text.h"

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A section header "[name]" (blanks allowed around it and the name); false otherwise.
bool SectionName(std::string_view line, std::string_view* name) {
  const std::string_view t = Trimmed(line);
  if (t.empty() || t.front() != '[') return false;
  // Anything after the closing bracket is ignored, so "[a] x" names section a; a line with no ']'
  // is not a header.
  const std::size_t close = t.find(']');
  if (close == std::string_view::npos) return false;
  *name = Trimmed(t.substr(1, close - 1));
  return true;
}

// A "key=value" line; comment lines (';') and lines without '=' hold no key.
bool KeyName(std::string_view line, std::string_view* name, std::string_view* value) {
  const std::string_view t = Trimmed(line);
  if (t.empty() || t.front() == ';') return false;
  const std::size_t eq = t.find('=');
  if (eq == 0 || eq == std::string_view::npos) return false;
  *name = Trimmed(t.substr(0, eq));
  if (value != nullptr) *value = Trimmed(t.substr(eq + 1));
  return true;
}

// Only ASCII letters are folded, so accented names match only in the same case.
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

}  // namespace

void TProfileText::SetText(std::string_view text) {
  Lines.clear();
  LineEnds.clear();
  // One CRLF anywhere makes every line added later end in CRLF; otherwise added lines get LF.
  LineEnd = text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
  // Each line keeps its own end, so a text that mixes them is written back as it was.
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t newline = text.find('\n', start);
    // A last line with no newline gets an empty end, so Text returns the text without one; a text
    // ending in a newline yields no empty last line.
    if (newline == std::string_view::npos) {
      Lines.emplace_back(text.substr(start));
      LineEnds.emplace_back();
      break;
    }
    // Only a '\r' inside this line counts, so an empty line never looks back into the line before
    // it.
    const bool crlf = newline > start && text[newline - 1] == '\r';
    Lines.emplace_back(text.substr(start, newline - start - (crlf ? 1 : 0)));
    LineEnds.emplace_back(crlf ? "\r\n" : "\n");
    start = newline + 1;
  }
}

std::string TProfileText::Text() const {
  std::string text;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    text += Lines[i];
    text += LineEnds[i];
  }
  return text;
}

void TProfileText::AppendLine(std::string line) {
  // A last line that had no end gets the usual one; otherwise Text would join the new line onto
  // it.
  if (!LineEnds.empty() && LineEnds.back().empty()) LineEnds.back() = LineEnd;
  Lines.push_back(std::move(line));
  LineEnds.push_back(LineEnd);
}

std::ptrdiff_t TProfileText::FindSection(std::string_view section) const {
  std::string_view name;
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    if (SectionName(Lines[i], &name) && SameName(name, section)) {
      return static_cast<std::ptrdiff_t>(i);
    }
  }
  return -1;
}

std::ptrdiff_t TProfileText::FindKey(std::ptrdiff_t sectionLine, std::string_view key,
                                     std::ptrdiff_t* end) const {
  std::string_view name;
  std::ptrdiff_t found = -1;
  std::ptrdiff_t i = sectionLine + 1;
  const auto count = static_cast<std::ptrdiff_t>(Lines.size());
  // The scan goes on past a match up to the next header, so that end is always the section's end;
  // the first matching key wins.
  for (; i < count; ++i) {
    const std::string& line = Lines[static_cast<std::size_t>(i)];
    if (SectionName(line, &name)) break;
    if (found < 0 && KeyName(line, &name, nullptr) && SameName(name, key)) found = i;
  }
  if (end != nullptr) *end = i;
  return found;
}

bool TProfileText::HasKey(std::string_view section, std::string_view key) const {
  const std::ptrdiff_t s = FindSection(section);
  return s >= 0 && FindKey(s, key, nullptr) >= 0;
}

std::size_t TProfileText::KeyLine(std::string_view section, std::string_view key) const {
  const std::ptrdiff_t s = FindSection(section);
  const std::ptrdiff_t k = s < 0 ? -1 : FindKey(s, key, nullptr);
  // A one-based line number, with 0 meaning that the section or the key was not found.
  return k < 0 ? 0 : static_cast<std::size_t>(k) + 1;
}

std::string TProfileText::ReadString(std::string_view section, std::string_view key,
                                     std::string_view fallback) const {
  const std::ptrdiff_t s = FindSection(section);
  if (s < 0) return std::string(fallback);
  const std::ptrdiff_t k = FindKey(s, key, nullptr);
  if (k < 0) return std::string(fallback);
  std::string_view name, value;
  KeyName(Lines[static_cast<std::size_t>(k)], &name, &value);
  // Matching single or double quotes around the value are dropped: 'x' reads as x, while 'x keeps
  // its quote.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(value.substr(0, MaxValueLength));
}

void TProfileText::WriteString(std::string_view section, std::string_view key,
                               std::string_view value) {
  std::string line(key);
  line += '=';
  line += value;
  const std::ptrdiff_t s = FindSection(section);
  if (s < 0) {
    // A new section is set off from the one before it by a blank line.
    if (!Lines.empty() && !Trimmed(Lines.back()).empty()) AppendLine({});
    AppendLine("[" + std::string(section) + "]");
    AppendLine(std::move(line));
    return;
  }
  std::ptrdiff_t end = 0;
  const std::ptrdiff_t k = FindKey(s, key, &end);
  if (k >= 0) {
    // A value that already reads as written keeps its line, so saving unchanged settings
    // leaves the file as it was.
    if (value.size() < MaxValueLength && ReadString(section, key, {}) == value) return;
    Lines[static_cast<std::size_t>(k)] = std::move(line);
    return;
  }
  // Append after the section's last non-blank line, so the blank line before the next
  // section stays where it is.
  std::ptrdiff_t at = end;
  while (at > s + 1 && Trimmed(Lines[static_cast<std::size_t>(at - 1)]).empty()) --at;
  // At the text's end AppendLine is used, so a last line without a line end gets one first.
  if (at == static_cast<std::ptrdiff_t>(Lines.size())) {
    AppendLine(std::move(line));
  } else {
    Lines.insert(Lines.begin() + at, std::move(line));
    LineEnds.insert(LineEnds.begin() + at, LineEnd);
  }
}
