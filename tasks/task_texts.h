// What the pupil and the teacher read about a check, in code page 1250 like the language's
// messages. The workbench and the runner use the same texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tasks/task_checker.h"

struct TUloha;

// "Výborne! Úloha je splnená."
std::string ZubalSolvedText();
// "Splnené miestnosti: 2 z 2."
std::string ZubalRoomsSolvedText(std::size_t solved, std::size_t rooms);
// "Krokov: N"
std::string ZubalStepsText(std::uint64_t steps);
// "Program sa nezastavil po N krokoch."
std::string ZubalStepLimitText(std::uint64_t limit);
// "Program sa nezastavil po N s." (whole seconds; else "po N ms.")
std::string ZubalTimeLimitText(std::uint64_t milliseconds);
// Why a room of `result` was cut: the step limit's or the time limit's text; empty when it
// was not cut.
std::string ZubalRoomLimitText(const TRoomOutcome& room, const TCheckResult& result,
                               const TUloha& task);
// "Miestnosť 2 nie je splnená:" (rooms counted from 1)
std::string ZubalRoomFailedText(std::size_t index);
// "Úlohu splnili 2 z 3 programov.": the verb agrees with the count (splnil 1, splnili 2 to
// 4, splnilo 0 and 5 or more), and "z 1 programu" is singular.
std::string ZubalProgramsSolvedText(std::size_t solved, std::size_t programs);
// "Kontrola bola zastavená."
std::string ZubalCheckStoppedText();

// The message list after a check in the workbench, line by line: the compile messages; or
// that the check was stopped; or the praise, the rooms solved and the steps; or, for the
// first failing room, which room, its first `shownDifferences` differences (and how many
// more), the run's messages and its steps (or the step limit).
std::vector<std::string> ZubalCheckMessages(const TCheckResult& result, const TUloha& task,
                                            std::size_t shownDifferences = 12);

// One line about a check: its first message, also for a program that solves the task (a
// wrong command at its end does not keep it from the goal, but the teacher should see it);
// without a message, why the first failing room fails ("Miestnosť 2: Štvorec (3, 7): chýba
// značka."). Empty for a program that solves the task without a message.
std::string ZubalCheckSummary(const TCheckResult& result, const TUloha& task);
