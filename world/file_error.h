#pragma once

#include <stdexcept>
#include <string>

// A file that cannot be read, written or understood. The text is complete and
// names the file; the workbench shows it as is in its error box.
class TFileError : public std::runtime_error {
 public:
  explicit TFileError(const std::string& message) : std::runtime_error(message) {}
};
