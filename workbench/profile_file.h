// A settings ("profile") file held in memory: "[Section]" lines open sections and
// "Key=Value" lines hold values. Sections and keys are matched without regard to ASCII
// case, the first match wins, and every line this class does not change is kept byte for
// byte, so comments and keys of other programs survive a write.
//
// Texts are bytes (code page 1250); nothing here interprets commas, quotes inside a value,
// escapes or '@' the way QSettings' INI format does.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class TProfileFile {
 public:
  // Longest value handed out by ReadString, as the profile functions' 2048-byte buffer.
  static constexpr int MaxValueLength = 2047;

  // Reads the file at path. A missing or unreadable file gives an empty profile: a
  // missing settings file only means the defaults.
  void Load(const QString& path);
  void SetText(const QByteArray& text);

  // The value of key in section with blanks around it removed and one pair of enclosing
  // quotes (" or ') dropped, cut to MaxValueLength bytes; fallback when the key is missing.
  QByteArray ReadString(const QByteArray& section, const QByteArray& key,
                        const QByteArray& fallback) const;

  // Replaces the first line of key in section (left as it is when it already reads as
  // value), or appends the key at the end of the section, creating the section at the end
  // of the text when it is missing.
  void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value);

  QByteArray Text() const;

  // Writes the whole text to path as ReplaceFileContents does (file_replace.h).
  bool Save(const QString& path) const;

 private:
  // Index of the section's header line, or -1.
  qsizetype FindSection(const QByteArray& section) const;
  // Index of the first line of key in the section whose header is at sectionLine, or -1;
  // end receives the index just past the section's last line.
  qsizetype FindKey(qsizetype sectionLine, const QByteArray& key, qsizetype* end) const;

  // Appends a line, first ending the last line when the text did not end it.
  void AppendLine(const QByteArray& line);

  QList<QByteArray> Lines;     // without their line ends
  QList<QByteArray> LineEnds;  // each line's own: "\r\n", "\n", or empty for a last line without
  QByteArray LineEnd = "\n";   // for new lines: the file's own, so a file from Windows keeps CR LF
};
