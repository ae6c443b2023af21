/*
 * Wraps TProfileText with file reading and writing, converting QByteArray to and from the
 * std::string_view and std::string it uses. Load and SetText replace the whole held text.
 * ReadString and WriteString work on the held text only, and Save writes Text() back through
 * ReplaceFileContents.
 */
#include "workbench/profile_file.h"

#include <QFile>

#include "workbench/file_replace.h"

namespace {

// Borrows the array's bytes; each caller uses the view only while its argument lives.
std::string_view View(const QByteArray& bytes) {
  return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

QByteArray Bytes(const std::string& text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void TProfileFile::Load(const QString& path) {
  QFile file(path);
  // Treated as empty text, so later reads return their fallbacks.
  if (!file.open(QIODevice::ReadOnly)) {
    SetText(QByteArray());
    return;
  }
  SetText(file.readAll());
}

void TProfileFile::SetText(const QByteArray& text) {
  Profile.SetText(View(text));
}

QByteArray TProfileFile::ReadString(const QByteArray& section, const QByteArray& key,
                                    const QByteArray& fallback) const {
  return Bytes(Profile.ReadString(View(section), View(key), View(fallback)));
}

void TProfileFile::WriteString(const QByteArray& section, const QByteArray& key,
                               const QByteArray& value) {
  Profile.WriteString(View(section), View(key), View(value));
}

QByteArray TProfileFile::Text() const {
  return Bytes(Profile.Text());
}

bool TProfileFile::Save(const QString& path) const {
  return ReplaceFileContents(path, Text());
}
