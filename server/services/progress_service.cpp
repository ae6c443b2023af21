/*
 * Builds the teacher's progress grid from stored squares and renders it as text. Grid checks
 * ownership, sorts the pupils and pairs every pupil with every task, filling gaps with NotOpened.
 * Csv and the two state-name functions turn that grid into a spreadsheet file.
 */
#include "server/services/progress_service.h"

#include <algorithm>
#include <map>

#include "server/services/class_service.h"
#include "tasks/slovak_collation.h"

namespace {

// Example: "=SUM(A1)" becomes "'=SUM(A1)" and needs no quotes; Kováč "Ďuro" becomes "Kováč
// ""Ďuro""" inside quotes, since a quote is doubled and a field with ;, a quote or a line break is
// wrapped.
std::string CsvField(const std::string& raw) {
  // A name that starts like a formula would be run by the spreadsheet: make it text.
  const std::string text =
      !raw.empty() && std::string_view("=+-@").find(raw[0]) != std::string_view::npos ? "'" + raw
                                                                                      : raw;
  if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

}  // namespace

const char* ZubalProgressStateText(TProgressState state) {
  switch (state) {
    case TProgressState::NotOpened:
      return "neotvorená";
    case TProgressState::Working:
      return "rozpracovaná";
    case TProgressState::Checking:
      return "kontroluje sa";
    case TProgressState::Failed:
      return "nesplnená";
    case TProgressState::Solved:
      return "splnená";
  }
  // Reached only for a value outside the five states.
  return "";
}

const char* ZubalProgressStateCode(TProgressState state) {
  switch (state) {
    case TProgressState::NotOpened:
      return "not_opened";
    case TProgressState::Working:
      return "working";
    case TProgressState::Checking:
      return "checking";
    case TProgressState::Failed:
      return "failed";
    case TProgressState::Solved:
      return "solved";
  }
  return "";
}

TGrid TProgressService::Grid(TId teacher, TId classId) {
  TGrid grid;
  grid.Class = classes_.Owned(teacher, classId);
  grid.Pupils = storage_.PupilsOfClass(classId);
  // Stable, so pupils with identical names keep the storage's order.
  std::stable_sort(grid.Pupils.begin(), grid.Pupils.end(), [](const TPupil& a, const TPupil& b) {
    return ZubalSlovakLess(a.Name, b.Name);
  });
  grid.Tasks = tasks_.OfClass(teacher, classId);
  std::map<std::pair<TId, TId>, TProgress> stored;
  for (const TProgress& p : storage_.ProgressOfClass(classId)) stored[{p.PupilId, p.TaskId}] = p;
  for (const TPupil& pupil : grid.Pupils) {
    // Rows follow the sorted pupil order and columns follow grid.Tasks, which is what Csv relies
    // on when it indexes Cells by pupil.
    std::vector<TProgress>& row = grid.Cells.emplace_back();
    for (const TPupilTask& t : grid.Tasks) {
      auto it = stored.find({pupil.Id, t.Task.Id});
      row.push_back(it != stored.end() ? it->second
                                       : TProgress{classId, pupil.Id, t.Task.Id,
                                                   TProgressState::NotOpened, 0, 0, 0, 0});
    }
  }
  return grid;
}

std::string TProgressService::Csv(TId teacher, TId classId) {
  const TGrid grid = Grid(teacher, classId);
  // Starts with the byte-order mark named in the header, so spreadsheets read the file as UTF-8.
  std::string csv = "\xEF\xBB\xBF";
  csv += "Žiak";
  // Two columns per task: its name, then the try count under Pokusy.
  for (const TPupilTask& t : grid.Tasks) csv += ";" + CsvField(t.Task.Name) + ";Pokusy";
  csv += "\r\n";
  for (std::size_t p = 0; p < grid.Pupils.size(); ++p) {
    csv += CsvField(grid.Pupils[p].Name);
    for (const TProgress& cell : grid.Cells[p]) {
      csv +=
          ";" + std::string(ZubalProgressStateText(cell.State)) + ";" + std::to_string(cell.Tries);
    }
    csv += "\r\n";
  }
  return csv;
}

std::vector<TProgress> TProgressService::OfPupil(TId teacher, TId pupil) {
  const TPupil found = classes_.OwnedPupil(teacher, pupil);
  std::vector<TProgress> out;
  // Only squares of the pupil's current class are read.
  for (const TProgress& p : storage_.ProgressOfClass(found.ClassId)) {
    if (p.PupilId == pupil) out.push_back(p);
  }
  return out;
}
