#include "workbench/program_text.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>

namespace {

const char* const kCodePage = "windows-1250";

// Appends the lines of text to lines; returns where the unterminated rest begins.
qsizetype SplitAtLineEnds(const QString& text, QStringList& lines) {
  qsizetype start = 0;
  const qsizetype n = text.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines << text.mid(start, i - start);
    if (c == '\r' && i + 1 < n && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return start;
}

}  // namespace

QStringList SplitProgramLines(const QString& text) {
  QStringList lines;
  const qsizetype rest = SplitAtLineEnds(text, lines);
  if (rest < text.size()) lines << text.mid(rest);
  return lines;
}

QStringList EditorLines(const QString& text) {
  QStringList lines;
  if (text.isEmpty()) return lines;
  const qsizetype rest = SplitAtLineEnds(text, lines);
  lines << text.mid(rest);
  return lines;
}

namespace {

// Other editors save UTF-8. A file with its byte-order mark is UTF-8; so is one whose
// bytes above 127 all form valid UTF-8 sequences, which Slovak text in code page 1250
// practically never does (its letters would have to come in lead-and-follower pairs).
bool IsUtf8(QByteArrayView bytes) {
  if (bytes.startsWith("\xEF\xBB\xBF")) return true;
  const bool ascii = std::all_of(bytes.begin(), bytes.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii) return false;
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = utf8.decode(bytes);  // decoding happens on conversion
  return !utf8.hasError();
}

}  // namespace

QStringList DecodeProgramFile(const QByteArray& bytes) {
  if (IsUtf8(bytes)) {
    // The decoder drops the byte-order mark.
    QStringDecoder utf8(QStringDecoder::Utf8);
    return SplitProgramLines(utf8(bytes));
  }
  QStringDecoder decode(kCodePage);
  return SplitProgramLines(decode(bytes));
}

QByteArray EncodeProgramFile(const QStringList& lines) {
  QStringEncoder encode(kCodePage);
  QByteArray bytes;
  for (const QString& line : lines) {
    bytes += encode(line);
    bytes += "\r\n";
  }
  return bytes;
}

QString TextWithCrLf(const QString& editorText) {
  const QStringList lines = EditorLines(editorText);
  QString text;
  for (const QString& line : lines) text += line + "\r\n";
  return text;
}

std::string TextForCompiler(const QString& editorText) {
  QStringEncoder encode(kCodePage);
  const QByteArray bytes = encode(TextWithCrLf(editorText));
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

bool HasFileExt(const QString& path) {
  const qsizetype slash = path.lastIndexOf('/');
  return path.indexOf('.', slash + 1) >= 0;
}

QString ChangeFileExt(const QString& path, const QString& ext) {
  const qsizetype slash = path.lastIndexOf('/');
  const qsizetype dot = path.lastIndexOf('.');
  if (dot > slash) return path.left(dot) + ext;
  return path + ext;
}
