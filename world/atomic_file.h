#pragma once

#include <filesystem>
#include <string_view>

// Replaces the file with the given bytes as an editor does, without ever leaving it
// half-written when it can help it:
// - a symbolic link is followed: the file it points to is replaced, the link stays;
// - a file the user may not write, and a file with no write permission bit at all (even for
//   root), is refused and left as it was;
// - the bytes go to a new temporary file in the file's folder, which takes the old file's
//   permissions and, where the system allows, its owner and group, and is renamed over the
//   file only after a complete, synced write;
// - only when the folder refuses new files (a read-only folder) but the file itself may be
//   written, it is rewritten in place (overwritten, cut to length, synced; the old bytes put
//   back when that fails); a temporary file that cannot be made for any other reason (a full
//   disk, no free inodes) fails the save.
// On failure (any write, sync or close that fails) TFileError with CannotCreateFileText(path)
// is thrown, the old file is as it was and no temporary file is left.
void WriteFileAtomically(const std::filesystem::path& fileName, std::string_view bytes);
