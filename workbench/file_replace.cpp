#include "workbench/file_replace.h"

#include <QFile>
#include <filesystem>
#include <string_view>

#include "world/atomic_file.h"
#include "world/file_error.h"

bool ReplaceFileContents(const QString& path, const QByteArray& bytes) {
  // The headless layers' writer, not QSaveFile: that one misses a write failure that shows only
  // when its buffer is flushed (a full disk) and renames the cut-off file over the old one.
  const QByteArray native = QFile::encodeName(path);
  try {
    WriteFileAtomically(
        std::filesystem::path(native.toStdString()),
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    return true;
  } catch (const TFileError&) {
    return false;
  }
}
