// Saving a file the workbench replaces (a program, zubal.ini) as an editor does.
#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at `path` with `bytes`. A symbolic link is followed (the file it points
// to is replaced, the link stays); a file the user may not write, and one with no write
// permission bit at all (even for root), is refused and left as it was. The bytes go to a
// temporary file beside the target that is renamed over it only after a complete write
// (QSaveFile), or, when the folder takes no new file but the file may be written, straight
// into the file. The replaced file keeps its permissions and, where the system allows, its
// owner and group. False when nothing was saved.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes);
