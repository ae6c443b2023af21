#pragma once

#include <filesystem>
#include <string_view>

// Replaces the file with the given bytes without ever leaving it half-written: the
// bytes go to a new temporary file in the same folder, which is renamed over the
// target only after a complete, flushed write. On any failure the temporary file
// is removed, the old file stays as it was, and TFileError with
// CannotCreateFileText(path) is thrown.
void WriteFileAtomically(const std::filesystem::path& fileName, std::string_view bytes);
