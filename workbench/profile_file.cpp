#include "workbench/profile_file.h"

#include <QFile>
#include <QSaveFile>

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
  LineEnd = text.contains("\r\n") ? QByteArray("\r\n") : QByteArray("\n");
  if (text.isEmpty()) return;
  QByteArray body = text;
  if (body.endsWith('\n')) body.chop(1);
  for (QByteArray& line : body.split('\n')) {
    if (line.endsWith('\r')) line.chop(1);
    Lines.append(line);
  }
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
    if (!Lines.isEmpty() && !Lines.back().trimmed().isEmpty()) Lines.append(QByteArray());
    Lines.append('[' + section + ']');
    Lines.append(line);
    return;
  }
  qsizetype end = 0;
  const qsizetype k = FindKey(s, key, &end);
  if (k >= 0) {
    Lines[k] = line;
    return;
  }
  // Append after the section's last non-blank line, so the blank line before the next
  // section stays where it is.
  qsizetype at = end;
  while (at > s + 1 && Lines[at - 1].trimmed().isEmpty()) --at;
  Lines.insert(at, line);
}

QByteArray TProfileFile::Text() const {
  QByteArray text;
  for (const QByteArray& line : Lines) text += line + LineEnd;
  return text;
}

bool TProfileFile::Save(const QString& path) const {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  const QByteArray text = Text();
  if (file.write(text) != text.size()) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}
