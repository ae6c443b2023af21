// What a name (of a class, a pupil, a task) may be: trimmed, not empty, at most 80 bytes
// of UTF-8 without control characters. Throws TServiceError(Invalid) naming `what`.
#pragma once

#include <string>

std::string ZubalCheckedName(const std::string& text, const std::string& what);
// Valid UTF-8 (the JSON reader already insists; bytes from elsewhere are checked here).
bool ZubalIsUtf8(const std::string& text);
