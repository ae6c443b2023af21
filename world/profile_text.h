// A settings ("profile") text held in memory: "[Section]" lines open sections and
// "Key=Value" lines hold values. Sections and keys are matched without regard to ASCII
// case, the first match wins, and every line this class does not change is kept byte for
// byte, so comments and keys of other programs survive a write.
//
// Texts are bytes (code page 1250); nothing here interprets commas, quotes inside a value or
// escapes. Standard C++ only: the workbench's settings file and the headless task files read
// through the same rules.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

class TProfileText {
 public:
  // Longest value handed out by ReadString, as the profile functions' 2048-byte buffer.
  static constexpr std::size_t MaxValueLength = 2047;

  // Lines end at LF (a CR before it belongs to the line end). Each line keeps its own end,
  // so Text() gives back exactly the text set; new lines take CR LF when the text has any.
  void SetText(std::string_view text);
  std::string Text() const;

  bool HasSection(std::string_view section) const { return FindSection(section) >= 0; }
  bool HasKey(std::string_view section, std::string_view key) const;
  // The line (from 1) that ReadString takes the key's value from; 0 when the key is missing.
  std::size_t KeyLine(std::string_view section, std::string_view key) const;

  // The value of key in section with blanks around it removed and one pair of enclosing
  // quotes (" or ') dropped, cut to MaxValueLength bytes; fallback when the key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view fallback) const;

  // Replaces the first line of key in section (left as it is when it already reads as
  // value), or appends the key at the end of the section, creating the section at the end
  // of the text when it is missing.
  void WriteString(std::string_view section, std::string_view key, std::string_view value);

 private:
  // Index of the section's header line, or -1.
  std::ptrdiff_t FindSection(std::string_view section) const;
  // Index of the first line of key in the section whose header is at sectionLine, or -1;
  // end receives the index just past the section's last line.
  std::ptrdiff_t FindKey(std::ptrdiff_t sectionLine, std::string_view key,
                         std::ptrdiff_t* end) const;

  // Appends a line, first ending the last line when the text did not end it.
  void AppendLine(std::string line);

  std::vector<std::string> Lines;     // without their line ends
  std::vector<std::string> LineEnds;  // each line's own: "\r\n", "\n", or empty for a last
                                      // line without one
  std::string LineEnd = "\n";  // for new lines: the file's own, so a file from Windows keeps CR LF
};
