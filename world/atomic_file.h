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
// - when no temporary file can be made there (a read-only folder) but the file itself may be
//   written, it is rewritten in place (truncated, written, flushed, synced).
// On failure TFileError with CannotCreateFileText(path) is thrown and no temporary file is
// left.
void WriteFileAtomically(const std::filesystem::path& fileName, std::string_view bytes);
