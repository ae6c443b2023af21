/*
 * Builds the texts shown about a check. Texts with letters that carry marks are written in UTF-8
 * and converted to code page 1250, while plain ASCII texts are returned as they are.
 * ZubalCheckSummary and ZubalCheckMessages put these pieces together from a TCheckResult and its
 * first failing room.
 */
#include "tasks/task_texts.h"

#include "language/cp1250.h"
#include "language/parser_error.h"
#include "tasks/task_file.h"

std::string ZubalSolvedText() {
  return Utf8ToCp1250("Výborne! Úloha je splnená.");
}

std::string ZubalRoomsSolvedText(std::size_t solved, std::size_t rooms) {
  return Utf8ToCp1250("Splnené miestnosti: " + std::to_string(solved) + " z " +
                      std::to_string(rooms) + ".");
}

// Plain ASCII, so no conversion is needed.
std::string ZubalStepsText(std::uint64_t steps) {
  return "Krokov: " + std::to_string(steps);
}

std::string ZubalStepLimitText(std::uint64_t limit) {
  return "Program sa nezastavil po " + std::to_string(limit) + " krokoch.";
}

std::string ZubalTimeLimitText(std::uint64_t milliseconds) {
  // For example 5000 gives "5 s" and 2500 gives "2500 ms"; 0 gives "0 s".
  const std::string time = milliseconds % 1000 == 0 ? std::to_string(milliseconds / 1000) + " s"
                                                    : std::to_string(milliseconds) + " ms";
  return "Program sa nezastavil po " + time + ".";
}

std::string ZubalRoomLimitText(const TRoomOutcome& room, const TCheckResult& result,
                               const TUloha& task) {
  // The step limit's number comes from the task, the time limit's from the result.
  if (room.End == TRoomEnd::StepLimit) return ZubalStepLimitText(task.MaxSteps);
  if (room.End == TRoomEnd::TimeLimit) return ZubalTimeLimitText(result.TimeLimitMs);
  return {};
}

std::string ZubalRoomFailedText(std::size_t index) {
  return Utf8ToCp1250("Miestnosť " + std::to_string(index + 1) + " nie je splnená:");
}

std::string ZubalProgramsSolvedText(std::size_t solved, std::size_t programs) {
  // For example 1 gives splnil, 3 splnili, and 0 or 7 splnilo.
  const char* verb = solved == 1 ? "splnil" : solved >= 2 && solved <= 4 ? "splnili" : "splnilo";
  return Utf8ToCp1250("Úlohu " + std::string(verb) + " " + std::to_string(solved) + " z " +
                      std::to_string(programs) + (programs == 1 ? " programu." : " programov."));
}

std::string ZubalCheckStoppedText() {
  return Utf8ToCp1250("Kontrola bola zastavená.");
}

std::string ZubalCheckSummary(const TCheckResult& result, const TUloha& task) {
  std::string first = result.FirstMessage();
  // A message wins even for a solved task.
  if (!first.empty()) return first;
  if (result.Status == TCheckStatus::Solved) return {};
  const std::size_t failed = result.FirstFailed();
  // FirstFailed past the last room means that no room failed, so there is nothing to say.
  if (failed >= result.Rooms.size()) return {};
  const TRoomOutcome& room = result.Rooms[failed];
  const std::string where = Utf8ToCp1250("Miestnosť " + std::to_string(failed + 1) + ": ");
  // A room cut by a limit reports the limit rather than its differences.
  if (const std::string limit = ZubalRoomLimitText(room, result, task); !limit.empty())
    return where + limit;
  if (!room.Differences.empty()) return where + room.Differences.front().Text;
  return {};
}

std::vector<std::string> ZubalCheckMessages(const TCheckResult& result, const TUloha& task,
                                            std::size_t shownDifferences) {
  std::vector<std::string> lines = result.CompileMessages;
  if (result.CompileMessagesCut > 0)
    lines.push_back(ZubalMoreMessagesText(result.CompileMessagesCut));
  switch (result.Status) {
    case TCheckStatus::CompileErrors:
    // Nothing ran, so only the compile messages are shown.
    case TCheckStatus::NoLibrary:
      return lines;
    case TCheckStatus::Stopped:
      lines.push_back(ZubalCheckStoppedText());
      return lines;
    case TCheckStatus::Solved:
      lines.push_back(ZubalSolvedText());
      lines.push_back(ZubalRoomsSolvedText(result.RoomsSolved, result.Rooms.size()));
      lines.push_back(ZubalStepsText(result.Steps));
      return lines;
    case TCheckStatus::NotSolved:
      // Only a task that is not solved goes on to describe its first failing room.
      break;
  }
  const std::size_t failed = result.FirstFailed();
  if (failed >= result.Rooms.size()) return lines;
  const TRoomOutcome& room = result.Rooms[failed];
  lines.push_back(ZubalRoomFailedText(failed));
  for (std::size_t i = 0; i < room.Differences.size() && i < shownDifferences; ++i) {
    lines.push_back(room.Differences[i].Text);
  }
  // For example, 15 differences with 12 shown add a line that counts the other 3.
  if (room.Differences.size() > shownDifferences) {
    lines.push_back(Utf8ToCp1250("… a ďalšie rozdiely: " +
                                 std::to_string(room.Differences.size() - shownDifferences)));
  }
  lines.insert(lines.end(), room.Messages.begin(), room.Messages.end());
  if (room.MessagesCut > 0) lines.push_back(ZubalMoreMessagesText(room.MessagesCut));
  const std::string limit = ZubalRoomLimitText(room, result, task);
  // The last line is the room's step count, or the limit that cut the run.
  lines.push_back(limit.empty() ? ZubalStepsText(room.Steps) : limit);
  return lines;
}
