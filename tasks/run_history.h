// Going back in the pupil's run, for every front end: the program and the room as the run
// began, how far the run has come, and the checkpoints taken on the way. Going to a
// statement replays the run headless on a copy from the nearest checkpoint before it (no
// sound, no waits) and hands the replay to the live run, which goes on from there.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "tasks/room_snapshot.h"
#include "tasks/run_checkpoints.h"
#include "tasks/run_replay.h"

class TMiestnost;
class TZubal_Interpreter;

class TRunHistory {
 public:
  // `text` as compiled (code page 1250, CR LF), `fileName` for the libraries, `room` as the
  // run begins (the pupil's changes by hand included).
  TRunHistory(std::string text, std::string fileName, const TMiestnost& room,
              TRunCheckpoints::Limits limits = {});
  TRunHistory(const TRunHistory&) = delete;
  TRunHistory& operator=(const TRunHistory&) = delete;

  const std::string& Text() const { return text_; }
  const std::string& FileName() const { return fileName_; }
  const TRoomSnapshot& Start() const { return checkpoints_.Start(); }
  TRunCheckpoints& Checkpoints() { return checkpoints_; }
  const TRunCheckpoints& Checkpoints() const { return checkpoints_; }

  // Takes checkpoints of the live run from now on (call before it starts; `live` must
  // outlive this history or its Unfollow).
  void Follow(TZubal_Interpreter& live) { checkpoints_.Follow(live); }
  void Unfollow() { checkpoints_.Unfollow(); }

  // The furthest statement the live run has paused before; call at every pause.
  std::uint64_t Reached() const { return reached_; }
  void Paused(const TZubal_Interpreter& live);
  // False once the room was changed by hand during the run: a replay would no longer show
  // what the pupil saw.
  bool Valid() const { return valid_; }
  void Invalidate() { valid_ = false; }
  // Going back (or forward to a statement already reached) is possible now: valid, and the
  // live run waits in its pause.
  bool CanGo(const TZubal_Interpreter& live) const;

  // Replays to pause `pause` without touching the live run.
  TReplayPoint Replay(std::uint64_t pause) const;
  // The live run, held in its pause, goes to pause `statement` (from 1, not beyond
  // Reached): what the pupil is to see there, which the caller puts into the room, the
  // message list, the mark and the position. Nothing when it cannot (invalid, not held,
  // the same statement, out of range).
  std::optional<TReplayPoint> GoTo(TZubal_Interpreter& live, std::uint64_t statement);

 private:
  std::string text_;
  std::string fileName_;
  TRunCheckpoints checkpoints_;
  std::uint64_t reached_ = 0;
  bool valid_ = true;
};
