#include "runner/task_report.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <algorithm>
#include <filesystem>

#include "language/cp1250.h"
#include "language/parser_error.h"
#include "tasks/slovak_collation.h"
#include "tasks/task_file.h"
#include "tasks/task_texts.h"
#include "view/square_outlines.h"
#include "world/engine.h"

namespace {

std::string Html(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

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

// The first failing room's final state with its differences outlined.
std::string FailurePicture(const TRoomOutcome& room, const std::string& appDir) {
  std::unique_ptr<TMiestnost> final = room.Final.MakeRoom();
  std::vector<TOutlinedSquare> squares;
  for (const TGoalDifference& d : room.Differences) {
    if (d.X >= 0) squares.push_back({d.X, d.Y});
  }
  return PngDataAddress(RenderRoomWithOutlines(*final, appDir, squares));
}

// The kept messages as list items, and one more saying how many were left out.
std::string MessageItems(const std::vector<std::string>& messages, std::uint64_t cut) {
  std::string items;
  for (const auto& m : messages) items += "<li>" + Html(Cp1250ToUtf8(m)) + "</li>";
  if (cut > 0) items += "<li>" + Html(Cp1250ToUtf8(ZubalMoreMessagesText(cut))) + "</li>";
  return items;
}

const char* const kStyle =
    "body{font-family:sans-serif;margin:2em;color:#222}"
    "table{border-collapse:collapse}td,th{border:1px solid #bbb;padding:4px 8px;text-align:left}"
    "th{background:#eee}.ok{color:#070;font-weight:bold}.zle{color:#b00;font-weight:bold}"
    "img{border:1px solid #ccc;max-width:100%}section{margin-top:2em}";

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
  h += "<title>Úloha " + Html(name) + "</title><style>" + kStyle + "</style></head><body>\n";
  h += "<h1>Úloha " + Html(name) + "</h1>\n";
  if (!task.Description.empty()) h += "<p>" + Html(Cp1250ToUtf8(task.Description)) + "</p>\n";
  h += "<p>" + Html(Cp1250ToUtf8(ZubalProgramsSolvedText(solved, checks.size()))) +
       " Miestností: " + std::to_string(task.Rooms.size()) +
       ", najviac krokov v miestnosti: " + std::to_string(task.MaxSteps) + ".</p>\n";
  h += "<table><tr><th>Program</th><th>Výsledok</th><th>Miestnosti</th><th>Kroky</th>"
       "<th>Hlásenie</th></tr>\n";
  for (const TProgramCheck* check : sorted) {
    const TProgramCheck& c = *check;
    // The path as given: two pupils' files of the same name in different folders stay apart.
    h += "<tr><td>";
    h += c.Solved() ? Html(c.FileName)
                    : "<a href=\"#" + anchor(c) + "\">" + Html(c.FileName) + "</a>";
    h += std::string("</td><td class=\"") + (c.Solved() ? "ok" : "zle") + "\">" +
         ZubalVerdictText(c) + "</td><td>" + RoomsText(c) + "</td><td>" +
         std::to_string(c.Result.Steps) + "</td><td>" + Html(ZubalSummaryText(c, task)) +
         "</td></tr>\n";
  }
  h += "</table>\n";
  for (const TProgramCheck* check : sorted) {
    const TProgramCheck& c = *check;
    if (c.Solved()) continue;
    h += "<section id=\"" + anchor(c) + "\"><h2>" + Html(c.FileName) + "</h2>\n";
    const std::size_t failed = c.Result.FirstFailed();
    if (!c.FileError.empty() || failed >= c.Result.Rooms.size() ||
        c.Result.Rooms[failed].End == TRoomEnd::NotRun) {
      // Nothing ran: the file, the compiler or the library says why.
      h += "<ul>";
      if (!c.FileError.empty()) h += "<li>" + Html(c.FileError) + "</li>";
      h += MessageItems(c.Result.CompileMessages, c.Result.CompileMessagesCut);
      h += "</ul></section>\n";
      continue;
    }
    const TRoomOutcome& room = c.Result.Rooms[failed];
    h += "<p>Miestnosť " + std::to_string(failed + 1) + " (" +
         Html(task.Rooms[failed].StartFile.filename().string()) + ") nie je splnená. " +
         Html(ZubalStepsText(room.Steps)) + "</p>\n<ul>";
    if (const std::string limit = ZubalRoomLimitText(room, c.Result, task); !limit.empty()) {
      h += "<li>" + Html(limit) + "</li>";
    }
    h += MessageItems(room.Messages, room.MessagesCut);
    for (const auto& d : room.Differences) h += "<li>" + Html(Cp1250ToUtf8(d.Text)) + "</li>";
    h += "</ul>\n<img alt=\"Miestnosť " + std::to_string(failed + 1) + "\" src=\"" +
         FailurePicture(room, appDir) + "\"></section>\n";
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
