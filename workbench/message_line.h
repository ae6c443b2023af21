#pragma once

// Which program line a line of the message list names.

#include <QString>

// The line (from 1) of a message "[Chyba N] (line): text"; 0 for a message that names
// no line ("[Chyba 9]: ...") or for any other text.
int MessageLine(const QString& message);
