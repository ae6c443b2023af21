// A settings ("profile") file held in memory (the rules are TProfileText's; this adds the
// files): "[Section]" lines open sections and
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

#include "world/profile_text.h"

class TProfileFile {
 public:
  // Longest value handed out by ReadString, as the profile functions' 2048-byte buffer.
  static constexpr int MaxValueLength = static_cast<int>(TProfileText::MaxValueLength);

  // Reads the file at path. A missing or unreadable file gives an empty profile: a
  // missing settings file only means the defaults.
  void Load(const QString& path);
  void SetText(const QByteArray& text);

  // The value of key in section with blanks around it removed and one pair of enclosing
  // quotes (" or ') dropped, cut to MaxValueLength bytes; fallback when the key is missing.
  QByteArray ReadString(const QByteArray& section, const QByteArray& key,
                        const QByteArray& fallback) const;

  // As TProfileText::WriteString.
  void WriteString(const QByteArray& section, const QByteArray& key, const QByteArray& value);

  QByteArray Text() const;

  // Writes the whole text to path as ReplaceFileContents does (file_replace.h).
  bool Save(const QString& path) const;

 private:
  TProfileText Profile;
};
