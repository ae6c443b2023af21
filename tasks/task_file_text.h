// The text of a task file as the task reader takes it, whatever editor wrote the file: code
// page 1250 with CR LF line ends. UTF-16 with a byte-order mark (Windows Notepad's
// "Unicode") and UTF-8 are converted, and a lone CR or a lone LF ends a line as CR LF does.
#pragma once

#include <string>
#include <string_view>

// False when the bytes cannot be a task's text; `problem` then says why (UTF-8), for a
// message that names the file.
bool ZubalTaskFileText(std::string_view bytes, std::string& cp1250, std::string& problem);
