#pragma once
// The text of a program (or task) file as the compiler takes it, whatever wrote the file.

#include <string>
#include <string_view>

// Bytes that are valid UTF-8 and not plain ASCII (a leading byte-order mark dropped),
// converted to code page 1250; anything else as it is (code page 1250).
std::string ZubalTextToCp1250(std::string_view bytes);

// Code page 1250 text with every line end (CR LF, a lone CR, a lone LF) made CR LF and the
// last line ended too, as the editor hands text to the compiler.
std::string ZubalCrLfText(std::string_view cp1250);

// A program file's bytes as the compiler takes them: ZubalCrLfText of ZubalTextToCp1250.
std::string ZubalProgramFileText(std::string_view fileBytes);
