#pragma once

// Where the programs find their resources (pictures, beep, tips, licence, templates,
// manual).

#include <string>

// executableDir ends with "/". The resources beside the executable win (the build tree
// and a portable copy); an installed program finds them in ../share/zubal/ beside its
// bin/ folder. When neither holds them, executableDir, so that the missing files are
// reported under the executable's folder. The result ends with "/".
std::string ResourceDir(const std::string& executableDir);
