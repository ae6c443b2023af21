#pragma once

// Program text at the boundary between the editor (QString) and the rest of the
// system: program files and the compiler work in code page 1250 with CR LF line ends.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <string>

// Splits text into lines at CR LF, LF or a lone CR. A final line end closes the last
// line rather than opening an empty one; empty text has no lines.
QStringList SplitProgramLines(const QString& text);

// The lines an editor shows for its text: every line end starts a new line, so a
// text ending in a line end has an empty last line; empty text has no lines.
QStringList EditorLines(const QString& text);

// Bytes of a program file to its lines: code page 1250, or UTF-8 when the file starts
// with its byte-order mark or is valid UTF-8 with letters beyond ASCII.
QStringList DecodeProgramFile(const QByteArray& bytes);

// Lines to the bytes of a program file: code page 1250, every line ended by CR LF.
// A character code page 1250 cannot hold is written as '?'.
QByteArray EncodeProgramFile(const QStringList& lines);

// The editor's text with every line, the last one included, ended by CR LF,
// whatever line ends the editor holds.
QString TextWithCrLf(const QString& editorText);

// The same text in code page 1250, as the compiler takes it.
std::string TextForCompiler(const QString& editorText);

// The path with the extension of its file name replaced by ext (".zmm"), or ext
// appended when the name has none.
QString ChangeFileExt(const QString& path, const QString& ext);

// True when the file name (not the folders above it) has an extension.
bool HasFileExt(const QString& path);
