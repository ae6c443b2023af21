#include "runner/task_report.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <filesystem>

#include "language/cp1250.h"
#include "language/parser_error.h"
#include "tasks/html_text.h"
#include "tasks/slovak_collation.h"
#include "tasks/task_file.h"
#include "tasks/task_texts.h"
#include "view/square_outlines.h"
#include "world/engine.h"

namespace {

// One cell. A spreadsheet takes a cell beginning with = + - @ (or a tab or CR before them)
// for a formula, and a file name is the pupil's to choose: such a cell gets a leading
// apostrophe, which the spreadsheet shows as text.
std::string Csv(const std::string& utf8) {
  std::string text = utf8;
  if (!text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos) {
    text.insert(0, 1, '\'');
  }
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The programs in Slovak alphabetical order of their paths, as a teacher looks for a name.
std::vector<const TProgramCheck*> SortedChecks(const std::vector<TProgramCheck>& checks) {
  std::vector<std::pair<std::string, const TProgramCheck*>> keyed;
  keyed.reserve(checks.size());
  for (const TProgramCheck& c : checks) keyed.emplace_back(ZubalSlovakSortKey(c.FileName), &c);
  std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second->FileName < b.second->FileName;
  });
  std::vector<const TProgramCheck*> sorted;
  sorted.reserve(keyed.size());
  for (const auto& [key, check] : keyed) sorted.push_back(check);
  return sorted;
}

std::string RoomsText(const TProgramCheck& c) {
  return std::to_string(c.Result.RoomsSolved) + "/" + std::to_string(c.Result.Rooms.size());
}

std::string PngDataAddress(const QImage& image) {
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return "data:image/png;base64," + png.toBase64().toStdString();
}

// The room pictures are drawn at the pictures' own size, cut to what is drawn (the empty
// space the view keeps for stacks up to the room's height goes), and then enlarged by a
// whole multiple (every pixel copied, so nothing blurs): a small room until it is kReadable
// pixels across, but never beyond kLargest.
constexpr int kReadable = 450;
constexpr int kLargest = 1000;
constexpr int kMostEnlarged = 4;
constexpr int kMargin = 6;

// Where an image is not white.
QRect Drawn(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
  int left = rgb.width(), top = rgb.height(), right = -1, bottom = -1;
  for (int y = 0; y < rgb.height(); ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      if ((line[x] & 0xFFFFFF) == 0xFFFFFF) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) return image.rect();
  return QRect(QPoint(left, top), QPoint(right, bottom))
             .adjusted(-kMargin, -kMargin, kMargin, kMargin) &
         image.rect();
}

// The room as the program left it and its goal, the differing squares outlined in both, cut
// alike so that they compare square by square.
std::pair<std::string, std::string> RoomPictures(const TRoomSnapshot& final,
                                                 const TRoomSnapshot& goal,
                                                 const std::vector<TGoalDifference>& diffs,
                                                 const std::string& appDir) {
  std::vector<TOutlinedSquare> squares;
  for (const TGoalDifference& d : diffs) {
    if (d.X >= 0) squares.push_back({d.X, d.Y});
  }
  std::unique_ptr<TMiestnost> finalRoom = final.MakeRoom();
  std::unique_ptr<TMiestnost> goalRoom = goal.MakeRoom();
  QImage left = RenderRoomWithOutlines(*finalRoom, appDir, squares);
  QImage right = RenderRoomWithOutlines(*goalRoom, appDir, squares);
  const QRect cut = Drawn(left) | Drawn(right);
  left = left.copy(cut);
  right = right.copy(cut);
  const int side = std::max({cut.width(), cut.height(), 1});
  const int factor =
      std::max(1, std::min({(kReadable + side - 1) / side, kLargest / side, kMostEnlarged}));
  auto enlarged = [factor](const QImage& image) {
    return factor == 1 ? image
                       : image.scaled(image.width() * factor, image.height() * factor,
                                      Qt::IgnoreAspectRatio, Qt::FastTransformation);
  };
  return {PngDataAddress(enlarged(left)), PngDataAddress(enlarged(right))};
}

std::string Item(const std::string& utf8) {
  return "<li>" + ZubalHtmlText(utf8) + "</li>";
}

// The kept messages as list items, and one more saying how many were left out.
std::string MessageItems(const std::vector<std::string>& messages, std::uint64_t cut) {
  std::string items;
  for (const auto& m : messages) items += "<li>" + ZubalHtmlText(Cp1250ToUtf8(m)) + "</li>";
  if (cut > 0) items += "<li>" + ZubalHtmlText(Cp1250ToUtf8(ZubalMoreMessagesText(cut))) + "</li>";
  return items;
}

// A room that is not solved: what went wrong, and the room as the program left it beside
// its goal, the same squares outlined in both.
std::string FailedRoom(const TUloha& task, const TCheckResult& result, const TRoomOutcome& room,
                       std::size_t index, const std::string& appDir) {
  const std::string number = std::to_string(index + 1);
  std::string h = "<h3>Miestnosť " + number + " (" +
                  ZubalHtmlText(task.Rooms[index].StartFile.filename().string()) +
                  ") nie je splnená. " + ZubalHtmlText(ZubalStepsText(room.Steps)) + "</h3>\n<ul>";
  if (std::string limit = ZubalRoomLimitText(room, result, task); !limit.empty()) {
    if (room.End == TRoomEnd::StepLimit && room.Line > 0)
      limit += " Kontrola ho zastavila pred riadkom " + std::to_string(room.Line) + ".";
    h += Item(limit);
  }
  h += MessageItems(room.Messages, room.MessagesCut);
  for (const auto& d : room.Differences) h += Item(Cp1250ToUtf8(d.Text));
  const auto [left, right] =
      RoomPictures(room.Final, task.Rooms[index].Goal, room.Differences, appDir);
  h += "</ul>\n<div class=\"miestnosti\"><figure><img alt=\"Miestnosť " + number +
       " po behu programu\" src=\"" + left +
       "\"><figcaption>Ako ju program nechal</figcaption></figure><figure><img alt=\"Cieľ "
       "miestnosti " +
       number + "\" src=\"" + right + "\"><figcaption>Cieľ</figcaption></figure></div>\n";
  return h;
}

// The program with numbered lines; the lines where something went wrong are marked.
std::string ProgramListing(const std::string& cp1250, const std::vector<std::int32_t>& marked) {
  std::string h = "<h3>Program</h3>\n<ol class=\"program\">";
  std::int32_t line = 1;
  for (std::size_t start = 0; start < cp1250.size(); ++line) {
    std::size_t end = cp1250.find("\r\n", start);
    if (end == std::string::npos) end = cp1250.size();
    const bool mark = std::find(marked.begin(), marked.end(), line) != marked.end();
    h += mark ? "<li class=\"chyba\">" : "<li>";
    h += ZubalHtmlText(Cp1250ToUtf8(std::string_view(cp1250).substr(start, end - start))) + "</li>";
    start = end + 2;
  }
  return h + "</ol>\n";
}

// Everything about one program that the table's row cannot say: why nothing ran, every
// room that is not solved, the messages of a program that solves the task, and the
// program itself. Empty for a program that solves the task without a message.
std::string ProgramSection(const TUloha& task, const TProgramCheck& c, const std::string& id,
                           const std::string& appDir) {
  const TCheckResult& r = c.Result;
  if (c.Solved() && r.FirstMessage().empty()) return {};
  std::string h = "<section id=\"" + id + "\"><h2>" + ZubalHtmlText(c.FileName) + "</h2>\n";
  std::vector<std::int32_t> marked;
  const bool ran = c.FileError.empty() && !r.Rooms.empty() && r.Rooms[0].End != TRoomEnd::NotRun;
  if (!ran) {
    // Nothing ran: the file, the compiler or the library says why.
    h += "<ul>";
    if (!c.FileError.empty()) h += Item(c.FileError);
    h += MessageItems(r.CompileMessages, r.CompileMessagesCut);
    h += "</ul>\n";
    marked.push_back(r.CompileLine);
  } else if (c.Solved()) {
    h += "<p>Program úlohu splnil, ale hlási:</p>\n<ul>";
    for (std::size_t i = 0; i < r.Rooms.size(); ++i) {
      for (const auto& m : r.Rooms[i].Messages) {
        h += Item("Miestnosť " + std::to_string(i + 1) + ": " + Cp1250ToUtf8(m));
      }
      marked.push_back(r.Rooms[i].Line);
    }
    h += "</ul>\n";
  } else {
    for (std::size_t i = 0; i < r.Rooms.size(); ++i) {
      const TRoomOutcome& room = r.Rooms[i];
      if (room.Solved || room.End == TRoomEnd::NotRun) continue;
      h += FailedRoom(task, r, room, i, appDir);
      marked.push_back(room.Line);
    }
  }
  if (!c.Text.empty()) h += ProgramListing(c.Text, marked);
  return h + "</section>\n";
}

const char* const kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:4px 8px;text-align:left}"
    "th{background:#eee}.ok{color:#070;font-weight:bold}.zle{color:#b00;font-weight:bold}"
    "section{margin-top:2.5em;border-top:2px solid #ccc}h3{margin-top:1.5em}"
    ".miestnosti{display:flex;gap:1.5em;align-items:flex-start}"
    "figure{margin:0;flex:0 1 auto;min-width:0}"
    "figcaption{text-align:center;color:#555}"
    "img{border:1px solid #ccc;max-width:100%;height:auto;box-sizing:border-box}"
    "ol.program{font-family:monospace;font-size:1.05em;background:#f7f7f7;"
    "border:1px solid #ddd;padding:.5em .5em .5em 4em;white-space:pre}"
    "ol.program li.chyba{background:#fdd;outline:1px solid #d88}";

}  // namespace

std::string ZubalVerdictText(const TProgramCheck& check) {
  return check.Solved() ? "splnená" : "nesplnená";
}

std::string ZubalSummaryText(const TProgramCheck& check, const TUloha& task) {
  if (!check.FileError.empty()) return check.FileError;
  return Cp1250ToUtf8(ZubalCheckSummary(check.Result, task));
}

std::string ZubalTaskReportHtml(const TUloha& task, const std::vector<TProgramCheck>& checks,
                                const std::string& appDir) {
  std::size_t solved = 0;
  for (const auto& c : checks) solved += c.Solved() ? 1 : 0;
  const std::vector<const TProgramCheck*> sorted = SortedChecks(checks);
  auto anchor = [&checks](const TProgramCheck& c) {
    return "p" + std::to_string(&c - checks.data());
  };
  const std::string name = Cp1250ToUtf8(task.Name);
  std::string h = "<!DOCTYPE html>\n<html lang=\"sk\"><head><meta charset=\"utf-8\">";
  h += "<title>Úloha " + ZubalHtmlText(name) + "</title><style>" + kStyle +
       "</style></head><body>\n";
  h += "<h1>Úloha " + ZubalHtmlText(name) + "</h1>\n";
  if (!task.Description.empty())
    h += "<p>" + ZubalHtmlText(Cp1250ToUtf8(task.Description)) + "</p>\n";
  h += "<p>" + ZubalHtmlText(Cp1250ToUtf8(ZubalProgramsSolvedText(solved, checks.size()))) +
       " Miestností: " + std::to_string(task.Rooms.size()) +
       ", najviac krokov v miestnosti: " + std::to_string(task.MaxSteps) + ".</p>\n";
  h += "<table><tr><th>Program</th><th>Výsledok</th><th>Miestnosti</th><th>Kroky</th>"
       "<th>Hlásenie</th></tr>\n";
  for (const TProgramCheck* check : sorted) {
    const TProgramCheck& c = *check;
    // The path as given: two pupils' files of the same name in different folders stay apart.
    h += "<tr><td>";
    const bool section = !c.Solved() || !c.Result.FirstMessage().empty();
    h += section ? "<a href=\"#" + anchor(c) + "\">" + ZubalHtmlText(c.FileName) + "</a>"
                 : ZubalHtmlText(c.FileName);
    h += std::string("</td><td class=\"") + (c.Solved() ? "ok" : "zle") + "\">" +
         ZubalVerdictText(c) + "</td><td>" + RoomsText(c) + "</td><td>" +
         std::to_string(c.Result.Steps) + "</td><td>" + ZubalHtmlText(ZubalSummaryText(c, task)) +
         "</td></tr>\n";
  }
  h += "</table>\n";
  for (const TProgramCheck* check : sorted) {
    h += ProgramSection(task, *check, anchor(*check), appDir);
  }
  h += "</body></html>\n";
  return h;
}

std::string ZubalTaskReportCsv(const TUloha& task, const std::vector<TProgramCheck>& checks) {
  // The byte-order mark tells a spreadsheet's default import that the text is UTF-8 (without
  // it "splnená" arrives garbled).
  std::string csv = "\xEF\xBB\xBFprogram,vysledok,splnene_miestnosti,miestnosti,kroky,hlasenie\r\n";
  for (const TProgramCheck* check : SortedChecks(checks)) {
    const TProgramCheck& c = *check;
    csv += Csv(c.FileName) + "," + ZubalVerdictText(c) + "," +
           std::to_string(c.Result.RoomsSolved) + "," + std::to_string(c.Result.Rooms.size()) +
           "," + std::to_string(c.Result.Steps) + "," + Csv(ZubalSummaryText(c, task)) + "\r\n";
  }
  return csv;
}
