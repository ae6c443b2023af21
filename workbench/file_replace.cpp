#include "workbench/file_replace.h"

#include <QFileInfo>
#include <QSaveFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

bool ReplaceFileContents(const QString& path, const QByteArray& bytes) {
  // QFileInfo reports the file a link points to; QSaveFile writes through the link.
  const QFileInfo old(path);
  const bool exists = old.exists();
  if (exists) {
    constexpr auto anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    if (!old.isFile() || !old.isWritable() || (old.permissions() & anyWrite) == 0) return false;
  }
  QSaveFile file(path);
  file.setDirectWriteFallback(true);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) return false;
#ifdef Q_OS_UNIX
  if (exists) {
    // The replacement was made by us: give it back to its owner where we may (only root
    // can; a member of the group may still set the group).
    const QFileInfo now(path);
    if (now.ownerId() != old.ownerId() || now.groupId() != old.groupId()) {
      const QByteArray native = QFile::encodeName(now.canonicalFilePath());
      if (::chown(native.constData(), old.ownerId(), old.groupId()) != 0) {
        [[maybe_unused]] const int groupOnly =
            ::chown(native.constData(), static_cast<uid_t>(-1), old.groupId());
      }
    }
  }
#endif
  return true;
}
