// Library inclusion (POUZI blocks).
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>
#include <system_error>
#include <vector>

#include "language/parser.h"
#include "language/parser_error.h"
#include "language/words.h"

namespace fs = std::filesystem;

namespace {

std::string UpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// A text as its lines, each followed by CR LF (a CR LF pair, a lone CR or a lone LF end a
// line; a last line without a terminator is a line too).
void JoinLines(const std::string& raw, std::string& text) {
  text.clear();
  text.reserve(raw.size() + raw.size() / 16 + 2);
  const std::size_t n = raw.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = raw[i];
    if (c == '\r') {
      text += "\r\n";
      if (i + 1 < n && raw[i + 1] == '\n') ++i;
    } else if (c == '\n') {
      text += "\r\n";
    } else {
      text += c;
    }
  }
  if (n > 0 && raw[n - 1] != '\r' && raw[n - 1] != '\n') text += "\r\n";
}

// A file as JoinLines gives it. False when it cannot be read.
bool ReadLinesJoined(const std::string& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return false;
  JoinLines(raw, text);
  return true;
}

// Removes every line marker and the one character after it (the space normalisation puts
// there) and appends the rest.
void AppendWithoutMarkers(const std::string& normalised, std::string& output) {
  const std::size_t n = normalised.size();
  std::size_t copied = 0;
  while (copied < n) {
    const std::size_t open = normalised.find(kZubalMarker, copied);
    if (open == std::string::npos) break;
    output.append(normalised, copied, open - copied);
    const std::size_t close = normalised.find(kZubalMarker, open + 1);
    copied = close == std::string::npos ? n : std::min(n, close + 2);
  }
  if (copied < n) output.append(normalised, copied, std::string::npos);
}

// True when `output` ends with a line marker and the space after it, that is, when the word
// about to follow begins its line.
bool EndsWithMarker(const std::string& output, std::size_t& markerStart) {
  const std::size_t n = output.size();
  if (n < 4 || output[n - 1] != ' ' || output[n - 2] != kZubalMarker) return false;
  std::size_t i = n - 3;
  while (i > 0 && output[i] >= '0' && output[i] <= '9') --i;
  if (i == n - 3 || output[i] != kZubalMarker) return false;
  markerStart = i;
  return true;
}

}  // namespace

std::string ZubalFindLibrary(const std::string& programFileName, const std::string& name) {
  TZubal_Library_Folders folders(programFileName);
  return folders.Find(name);
}

TZubal_Library_Folders::TZubal_Library_Folders(const std::string& programFileName,
                                               const std::string& firstFolder) {
  const std::string own = fs::path(programFileName).parent_path().string();
  if (!firstFolder.empty() && fs::path(firstFolder).lexically_normal() !=
                                  fs::path(own.empty() ? "." : own).lexically_normal()) {
    folders_.emplace_back().path = firstFolder;
  }
  folders_.emplace_back().path = own;
}

std::string TZubal_Library_Folders::Find(const std::string& name) {
  const std::string fileName = name + ".ZPP";
  for (Folder& folder : folders_) {
    std::string path = FindIn(folder, fileName);
    if (!path.empty()) return path;
  }
  return {};
}

std::string TZubal_Library_Folders::FindIn(Folder& folder, const std::string& fileName) {
  const fs::path path = folder.path;
  std::error_code error;
  const fs::path exact = path / fileName;
  if (fs::is_regular_file(exact, error)) return exact.string();
  // The save dialog writes ".zpp", and file systems here distinguish case: look for the
  // same name in any case. The smallest matching name wins, so the choice is repeatable.
  if (!folder.listed) {
    folder.listed = true;
    fs::directory_iterator it(path.empty() ? fs::path(".") : path, error);
    for (; !error && it != fs::directory_iterator(); it.increment(error)) {
      const std::string entryName = it->path().filename().string();
      std::error_code typeError;
      if (!it->is_regular_file(typeError) || typeError) continue;
      std::string& best = folder.byUpperName[UpperAscii(entryName)];
      if (best.empty() || entryName < best) best = entryName;
    }
  }
  const auto found = folder.byUpperName.find(UpperAscii(fileName));
  if (found == folder.byUpperName.end()) return {};
  return (path / found->second).string();
}

bool TZubal_Parser::IncludeLibrary(const std::string& name, TZubal_Library_Folders& folders,
                                   std::string& output, std::size_t& added) {
  std::string text;
  const auto given = FirstLibraries != nullptr
                         ? FirstLibraries->find(UpperAscii(name))
                         : std::map<std::string, std::string>::const_iterator{};
  const bool fromTask = FirstLibraries != nullptr && given != FirstLibraries->end();
  if (fromTask) {
    if (given->second.size() > kZubalMaxLibraryText - added) {
      ReportError(kZubalMsgLibrariesTooLarge, "0");
      return false;
    }
    JoinLines(given->second, text);
  }
  const std::string path = fromTask ? std::string() : folders.Find(name);
  // A file larger than what may still be added is refused before it is read, so that a
  // huge file is never read whole; the text it adds is checked again after normalising.
  std::error_code sizeError;
  const std::uintmax_t size = path.empty() ? 0 : fs::file_size(path, sizeError);
  if (!sizeError && size > kZubalMaxLibraryText - added) {
    ReportError(kZubalMsgLibrariesTooLarge, "0");
    return false;
  }
  if (!fromTask && (path.empty() || !ReadLinesJoined(path, text))) {
    ReportError(kZubalMsgPouziMissing, "0");
    return true;
  }
  Normalise(text);
  const std::size_t before = output.size();
  AppendWithoutMarkers(text, output);
  added += output.size() - before;
  if (added > kZubalMaxLibraryText) {
    output.resize(before);
    ReportError(kZubalMsgLibrariesTooLarge, "0");
    return false;
  }
  return true;
}

std::vector<std::string> ZubalLibraryNames(const std::string& text) {
  TZubal_Parser parser;
  parser.Source = text;
  TZubal_Parser::Normalise(parser.Source);
  std::vector<std::string> names;
  parser.ExpandLibraries(&names);
  return names;
}

void TZubal_Parser::ExpandLibraries(std::vector<std::string>* namesOnly) {
  // The output is the concatenation of the raw words of Source, with each POUZI block
  // replaced. Raw words concatenate back to the text, so the stretches between blocks are
  // copied whole; a POUZI block starts at a raw word "POUZI": at the start, after a space,
  // and followed by a space or the end.
  const std::size_t n = Source.size();
  std::size_t found = Source.find(kZubalWordPouzi);
  if (found == std::string::npos) return;
  std::string output;
  output.reserve(n);
  std::size_t copied = 0;  // 0-based: Source[0, copied) has been handled
  TZubal_Library_Folders folders(ProgramFileName, FirstLibraryFolder);
  std::size_t added = 0;  // bytes the libraries added so far
  while (found != std::string::npos) {
    const bool startsWord = found == 0 || Source[found - 1] == ' ';
    const std::size_t after = found + kZubalWordPouzi.size();
    const bool endsWord = after == n || Source[after] == ' ';
    if (!startsWord || !endsWord) {
      found = Source.find(kZubalWordPouzi, found + 1);
      continue;
    }
    output.append(Source, copied, found - copied);

    // Step 1: remove the line marker of the block's line, when the block begins its line.
    // A block that does not begin its line cuts nothing: the statements before it stay.
    std::size_t markerStart = 0;
    if (EndsWithMarker(output, markerStart)) output.resize(markerStart);

    // Step 2: the names, up to "*" or "*POUZI" or the end of the text.
    std::size_t position = after + 1;  // 1-based, just after "POUZI"
    while (position <= n) {
      const std::string word = ReadRawWord(position);
      if (word[0] == '*') {
        if (word == "*" || std::string_view(word).substr(1) == kZubalWordPouzi) break;
        ReportError(kZubalMsgPouziTerminator, "0");
        continue;
      }
      if (word == " " || word[0] == kZubalMarker) continue;
      if (namesOnly != nullptr) {
        namesOnly->push_back(word);
        continue;
      }
      // Too much text: nothing will be compiled, so the rest need not be read.
      if (!IncludeLibrary(word, folders, output, added)) return;
    }
    copied = std::min(position - 1, n);
    found = Source.find(kZubalWordPouzi, copied);
  }
  if (namesOnly != nullptr) return;
  output.append(Source, copied, std::string::npos);
  Source = std::move(output);
}
