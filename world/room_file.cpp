// The room file: one line of tokens, each followed by one blank, no line break.
// Header: width, length, height, robot x, robot y; then for every square (x outer,
// y inner) one word per level 0 to height - 1 and one mark word.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>

#include "world/atomic_file.h"
#include "world/engine.h"
#include "world/file_messages.h"

namespace {

constexpr std::string_view WordNic = "nic";
constexpr std::string_view WordTehla = "tehla";
constexpr std::string_view WordKvader = "kvader";
constexpr std::string_view WordTrue = "true";
constexpr std::string_view WordFalse = "false";

void AppendInteger(std::string& out, int32_t value) {
  char digits[16];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
  out += ' ';
}

void AppendWord(std::string& out, std::string_view word) {
  out += word;
  out += ' ';
}

std::string ReadWholeFile(const std::filesystem::path& fileName) {
  const TFileError cannotOpen(CannotOpenFileText(fileName.string()));
  // Only a regular file (or a link to one): a folder, a device such as /dev/zero or a pipe
  // could be read without end, or block.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(fileName, ec)) throw cannotOpen;
  const auto size = std::filesystem::file_size(fileName, ec);
  if (ec) throw cannotOpen;
  if (size > kMaxRoomFileBytes)
    throw TFileError(FileTooLargeText(fileName.string(), kMaxRoomFileBytes));
  std::FILE* f = std::fopen(fileName.c_str(), "rb");
  if (!f) throw cannotOpen;
  // The length it had when looked at: a file that grows meanwhile is read no further.
  std::string text(size, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), f));
  const bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) throw TFileError(CannotReadFileText(fileName.string()));
  return text;
}

// A file that is not a room. `Reason` says what is wrong; the caller adds the file.
struct TBadRoomFile {
  std::string Reason;
};

// Reads the room file's text as the writer lays it out, checking everything, into a
// fresh grid; nothing of the room is touched here.
class TRoomFileReader {
 public:
  explicit TRoomFileReader(std::string_view text) : text_(text) {}

  int32_t SizeX = 0, SizeY = 0, SizeZ = 0, RobotX = 0, RobotY = 0;
  TIzba Grid;

  void Read() {
    SizeX = ReadInteger("šírka");
    SizeY = ReadInteger("dĺžka");
    SizeZ = ReadInteger("výška");
    if (SizeX < 0 || SizeY < 0 || SizeZ < 0) throw TBadRoomFile{"rozmer je záporný"};
    if (SizeZ > MaxRoomHeight) {
      throw TBadRoomFile{"výška " + std::to_string(SizeZ) + " je väčšia ako " +
                         std::to_string(MaxRoomHeight)};
    }
    RobotX = ReadInteger("Zubalovo x");
    RobotY = ReadInteger("Zubalovo y");
    // A room without squares has its robot where a new room puts it.
    const bool robotFits = SizeX > 0 && SizeY > 0
                               ? RobotX >= 0 && RobotX < SizeX && RobotY >= 0 && RobotY < SizeY
                               : RobotX == 0 && RobotY == 0;
    if (!robotFits) {
      throw TBadRoomFile{"Zubalovo políčko (" + std::to_string(RobotX) + ", " +
                         std::to_string(RobotY) + ") je mimo miestnosti"};
    }
    ReadSquares();
  }

 private:
  // An integer as the header has it: separators are any characters below 33, and
  // the token must be a whole decimal integer that fits in 32 bits.
  int32_t ReadInteger(const char* what) {
    while (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) < 33) ++pos_;
    if (pos_ == text_.size()) throw TBadRoomFile{std::string("súbor skončil, chýba ") + what};
    std::size_t end = pos_;
    while (end < text_.size() && static_cast<unsigned char>(text_[end]) >= 33) ++end;
    std::string_view token = text_.substr(pos_, end - pos_);
    pos_ = end;
    if (token.size() > 1 && token[0] == '+' && token[1] != '-') token.remove_prefix(1);
    int32_t value = 0;
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    if (result.ec != std::errc() || result.ptr != token.data() + token.size()) {
      throw TBadRoomFile{std::string(what) + " nie je celé desiatkové číslo"};
    }
    return value;
  }

  // The records stand on the rest of the robot's y line, separated by blanks only.
  void ReadSquares() {
    std::size_t lineEnd = text_.find_first_of("\r\n", pos_);
    if (lineEnd == std::string_view::npos) lineEnd = text_.size();
    line_ = text_.substr(pos_, lineEnd - pos_);
    linePos_ = 0;

    // Every word is at least one character and a blank: refuse before allocating
    // a grid that the line cannot possibly fill.
    const uint64_t squares = static_cast<uint64_t>(SizeX) * static_cast<uint64_t>(SizeY);
    const uint64_t wordsPerSquare = static_cast<uint64_t>(SizeZ) + 1;
    if (squares > (line_.size() + 1) / 2 / wordsPerSquare) throw MissingRecords();

    Grid = TIzba(SizeX, SizeY);
    if (squares == 0) return;  // however wide, nothing to read
    for (int32_t x = 0; x < SizeX; ++x) {
      TCell* column = Grid[x];
      for (int32_t y = 0; y < SizeY; ++y) {
        TCell& cell = column[y];
        cell.Changed.fill(true);  // a loaded room is redrawn whole
        int32_t top = -1;
        for (int32_t z = 0; z < SizeZ; ++z) {
          const std::string_view word = NextWord();
          if (word == WordTehla) {
            cell.Layer[z] = LayerTehla;
            top = z;
          } else if (word == WordKvader) {
            cell.Layer[z] = LayerKvader;
            top = z;
          }  // "nic" and any unknown word leave the level empty
        }
        cell.StackHeight = static_cast<uint8_t>(top + 1);
        cell.Marked = NextWord() == WordTrue;
      }
    }
  }

  // A word runs to the next blank or to the end of the line.
  std::string_view NextWord() {
    while (linePos_ < line_.size() && line_[linePos_] == ' ') ++linePos_;
    if (linePos_ == line_.size()) throw MissingRecords();
    std::size_t end = linePos_;
    while (end < line_.size() && line_[end] != ' ') ++end;  // words are short: no memchr
    const std::string_view word = line_.substr(linePos_, end - linePos_);
    linePos_ = end;
    return word;
  }

  static TBadRoomFile MissingRecords() {
    return {
        "chýbajú políčka miestnosti alebo sa končia priskoro (musia nasledovať za "
        "Zubalovým y na tom istom riadku)"};
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string_view line_;
  std::size_t linePos_ = 0;
};

}  // namespace

void TMiestnost::SaveToFile(const std::filesystem::path& fileName) const {
  const int32_t levels = std::min(SizeZ, LevelCount);
  std::string text;
  const std::size_t squares = Grid.Cells().size();
  text.reserve(64 + squares * (static_cast<std::size_t>(std::max(levels, 0)) * 7 + 6));
  AppendInteger(text, SizeX);
  AppendInteger(text, SizeY);
  AppendInteger(text, SizeZ);
  AppendInteger(text, Vozad->X);
  AppendInteger(text, Vozad->Y);
  const int32_t length = std::min(SizeY, Grid.Length());
  // A room of length 0 may be very wide: no column is worth visiting.
  const int32_t width = length > 0 ? std::min(SizeX, Grid.Width()) : 0;
  for (int32_t x = 0; x < width; ++x) {
    const TCell* column = Grid[x];
    for (int32_t y = 0; y < length; ++y) {
      const TCell& cell = column[y];
      for (int32_t z = 0; z < levels; ++z) {
        switch (cell.Layer[z]) {
          case LayerNic:
            AppendWord(text, WordNic);
            break;
          case LayerTehla:
            AppendWord(text, WordTehla);
            break;
          case LayerKvader:
            AppendWord(text, WordKvader);
            break;
          default:  // not a level value: nothing is written for it
            break;
        }
      }
      AppendWord(text, cell.Marked ? WordTrue : WordFalse);
    }
  }
  WriteFileAtomically(fileName, text);
}

void TMiestnost::LoadFromFile(const std::filesystem::path& fileName) {
  const std::string text = ReadWholeFile(fileName);
  TRoomFileReader reader(text);
  try {
    reader.Read();
  } catch (const TBadRoomFile& bad) {
    throw TFileError("Súbor " + fileName.string() + " nie je miestnosť: " + bad.Reason);
  }
  // Everything is read and checked: only now does the room change.
  auto swapIn = [this](int32_t& sizeX, int32_t& sizeY, int32_t& sizeZ, TIzba& grid, int32_t& x,
                       int32_t& y) {
    std::swap(SizeX, sizeX);
    std::swap(SizeY, sizeY);
    std::swap(SizeZ, sizeZ);
    std::swap(Grid, grid);
    std::swap(Vozad->X, x);
    std::swap(Vozad->Y, y);
    Vozad->SetRoomSize(SizeX, SizeY, SizeZ);
  };
  swapIn(reader.SizeX, reader.SizeY, reader.SizeZ, reader.Grid, reader.RobotX, reader.RobotY);
  if (!View()) return;
  try {
    View()->Reload(*this);
  } catch (...) {
    // A view that cannot show the new room (too large to draw) gets the old one back.
    swapIn(reader.SizeX, reader.SizeY, reader.SizeZ, reader.Grid, reader.RobotX, reader.RobotY);
    View()->Reload(*this);
    throw;
  }
}
