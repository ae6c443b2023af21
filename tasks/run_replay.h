// Going back in a run by running it again. A program's run is deterministic: the same
// program from the same start room does the same thing. So the state before any statement
// already reached is found by compiling the program afresh and running it headless from a
// copy of the start room without pausing up to the wanted pause, where it stops,
// without delays, waits or beeps. Nothing is recorded while the pupil's run goes on, so
// memory does not grow with the length of a run.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "tasks/room_snapshot.h"

class TZubal_Interpreter;
class TRunCheckpoints;

// What the pupil sees while a run is paused before a statement.
struct TReplayPoint {
  // True: the run paused before statement number Pause. False: it ended earlier, after
  // Pause statements, and the rest describes its end.
  bool Reached = false;
  std::uint64_t Pause = 0;       // statements paused at so far, this one included
  std::uint64_t Statements = 0;  // statements begun, with the empty loop repetitions
  // The line mark: the line of the statement about to run as last reported (-1 or 0: none).
  std::int32_t Line = 0;
  // The robot's position as last reported with a line (-1: none yet); statements without a
  // line (those of libraries) move the robot without a report.
  std::int32_t ShownX = -1;
  std::int32_t ShownY = -1;
  TRoomSnapshot Room;  // the squares and the robot
  bool Fast = false;   // RYCHLO was in force
  // The message list since the compile began, as its lines (code page 1250).
  std::vector<std::string> Messages;
};

// A replay held at its pause, so that the pupil's run can go on from there: the window's
// interpreter adopts it (TZubal_Interpreter::AdoptPausedRun) and gets the room of Point.
class TReplayedRun {
 public:
  // Runs `text` from `start` as stepping would, in slices on a room of its own, until the
  // pause before statement number `pause` (from 1) or the end of the run.
  TReplayedRun(const std::string& text, const std::string& programFileName,
               const TRoomSnapshot& start, std::uint64_t pause);
  // The same, from the last of `checkpoints` (taken from a run of the same program from
  // `checkpoints.Start()`) at or before the pause: the same point in less time.
  TReplayedRun(const std::string& text, const std::string& programFileName,
               const TRunCheckpoints& checkpoints, std::uint64_t pause);
  ~TReplayedRun();
  TReplayedRun(const TReplayedRun&) = delete;
  TReplayedRun& operator=(const TReplayedRun&) = delete;

  // What the pupil sees there (Reached false: the run ended sooner).
  const TReplayPoint& Point() const { return point_; }
  // The same, moved out (a large room's copy is not free); Point is empty afterwards.
  TReplayPoint ReleasePoint() { return std::move(point_); }
  // The pupil's run `live`, held in its pause, goes on from this replay's pause; the replay
  // is used up. False when it cannot (nothing reached, or `live` is not held in a pause).
  bool HandTo(TZubal_Interpreter& live);
  // The pause the replay began at: 0 from the start, else a checkpoint's.
  std::uint64_t From() const { return from_; }
  // PIPs the replay passed and milliseconds of CAKAJ and delays it skipped (a replay
  // neither beeps nor waits).
  int SilencedBeeps() const;
  std::uint64_t SkippedWaitMs() const;

 private:
  struct Impl;
  void RunTo(std::uint64_t pause);
  void TakePoint();

  std::unique_ptr<Impl> impl_;
  TReplayPoint point_;
  std::uint64_t from_ = 0;
};

// Runs `text` (code page 1250, CR LF, as the window compiles it; libraries are looked up
// from `programFileName` as for a run) from `start` as stepping would, and stops at the
// pause before statement number `pause` (from 1). A program that does not compile gives
// a point with Reached false, Pause 0 and the compile messages.
TReplayPoint ZubalReplayTo(const std::string& text, const std::string& programFileName,
                           const TRoomSnapshot& start, std::uint64_t pause);

// The pause one step back from `current`; 0 when there is none (at the first statement).
inline std::uint64_t ZubalStepBackTarget(std::uint64_t current) {
  return current > 1 ? current - 1 : 0;
}
