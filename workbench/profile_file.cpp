#include "workbench/profile_file.h"

#include <QFile>

#include "workbench/file_replace.h"

namespace {

// A section header "[name]" (blanks allowed around it and the name); false otherwise.
bool SectionName(const QByteArray& line, QByteArray* name) {
  const QByteArray t = line.trimmed();
  if (!t.startsWith('[')) return false;
  const qsizetype close = t.indexOf(']');
  if (close < 0) return false;
  *name = t.mid(1, close - 1).trimmed();
  return true;
}

// A "key=value" line; comment lines (';') and lines without '=' hold no key.
bool KeyName(const QByteArray& line, QByteArray* name, QByteArray* value) {
  const QByteArray t = line.trimmed();
  if (t.isEmpty() || t.startsWith(';')) return false;
  const qsizetype eq = t.indexOf('=');
  if (eq <= 0) return false;
  *name = t.left(eq).trimmed();
  if (value != nullptr) *value = t.mid(eq + 1).trimmed();
  return true;
}

bool SameName(const QByteArray& a, const QByteArray& b) {
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

void TProfileFile::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    SetText(QByteArray());
    return;
  }
  SetText(file.readAll());
}

void TProfileFile::SetText(const QByteArray& text) {
  Lines.clear();
  LineEnds.clear();
  LineEnd = text.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
  // Each line keeps its own end, so a file that mixes them is written back as it was.
  qsizetype start = 0;
  while (start < text.size()) {
    const qsizetype newline = text.indexOf('\n', start);
    if (newline < 0) {
      Lines.append(text.mid(start));
      LineEnds.append(QByteArray());
      break;
    }
    const bool crlf = newline > start && text[newline - 1] == '\r';
    Lines.append(text.mid(start, newline - start - (crlf ? 1 : 0)));
    LineEnds.append(crlf ? QByteArray("\r\n") : QByteArray("\n"));
    start = newline + 1;
  }
}

void TProfileFile::AppendLine(const QByteArray& line) {
  if (!LineEnds.isEmpty() && LineEnds.back().isEmpty()) LineEnds.back() = LineEnd;
  Lines.append(line);
  LineEnds.append(LineEnd);
}

qsizetype TProfileFile::FindSection(const QByteArray& section) const {
  QByteArray name;
  for (qsizetype i = 0; i < Lines.size(); ++i) {
    if (SectionName(Lines[i], &name) && SameName(name, section)) return i;
  }
  return -1;
}

qsizetype TProfileFile::FindKey(qsizetype sectionLine, const QByteArray& key,
                                qsizetype* end) const {
  QByteArray name;
  qsizetype found = -1;
  qsizetype i = sectionLine + 1;
  for (; i < Lines.size(); ++i) {
    if (SectionName(Lines[i], &name)) break;
    if (found < 0 && KeyName(Lines[i], &name, nullptr) && SameName(name, key)) found = i;
  }
  if (end != nullptr) *end = i;
  return found;
}

QByteArray TProfileFile::ReadString(const QByteArray& section, const QByteArray& key,
                                    const QByteArray& fallback) const {
  const qsizetype s = FindSection(section);
  if (s < 0) return fallback;
  const qsizetype k = FindKey(s, key, nullptr);
  if (k < 0) return fallback;
  QByteArray name, value;
  KeyName(Lines[k], &name, &value);
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.mid(1, value.size() - 2);
  }
  return value.left(MaxValueLength);
}

void TProfileFile::WriteString(const QByteArray& section, const QByteArray& key,
                               const QByteArray& value) {
  const QByteArray line = key + '=' + value;
  const qsizetype s = FindSection(section);
  if (s < 0) {
    // A new section is set off from the one before it by a blank line.
    if (!Lines.isEmpty() && !Lines.back().trimmed().isEmpty()) AppendLine(QByteArray());
    AppendLine('[' + section + ']');
    AppendLine(line);
    return;
  }
  qsizetype end = 0;
  const qsizetype k = FindKey(s, key, &end);
  if (k >= 0) {
    // A value that already reads as written keeps its line, so saving unchanged settings
    // leaves the file as it was.
    if (ReadString(section, key, QByteArray()) == value && value.size() < MaxValueLength) return;
    Lines[k] = line;
    return;
  }
  // Append after the section's last non-blank line, so the blank line before the next
  // section stays where it is.
  qsizetype at = end;
  while (at > s + 1 && Lines[at - 1].trimmed().isEmpty()) --at;
  if (at == Lines.size()) {
    AppendLine(line);
  } else {
    Lines.insert(at, line);
    LineEnds.insert(at, LineEnd);
  }
}

QByteArray TProfileFile::Text() const {
  QByteArray text;
  for (qsizetype i = 0; i < Lines.size(); ++i) text += Lines[i] + LineEnds[i];
  return text;
}

bool TProfileFile::Save(const QString& path) const {
  return ReplaceFileContents(path, Text());
}
