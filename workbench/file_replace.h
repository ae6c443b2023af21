// Saving a file the workbench replaces (a program, zubal.ini) as an editor does.
#pragma once

#include <QByteArray>
#include <QString>

// Replaces the file at `path` with `bytes` as WriteFileAtomically (world/atomic_file.h) does:
// a symbolic link is followed, a read-only file is refused, the bytes go to a temporary file
// renamed over the target only after a complete, synced write (in place only in a folder that
// refuses new files), and the replaced file keeps its permissions and, where the system
// allows, its owner and group. False when nothing was saved; the old file is then as it was.
bool ReplaceFileContents(const QString& path, const QByteArray& bytes);
