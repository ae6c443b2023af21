// Copies of the pupil's run taken while it runs, so that going back replays at most a
// bounded stretch of the run instead of all of it from the first statement.
//
// A checkpoint is taken at the start of a statement of the pupil's own lines once the run
// has gone `Spacing` statements (work: loop repetitions with an empty body count) past the
// last one: the run's state (TZubal_Run_State: frames and the user conditions' answers), the
// room as it differs from the start room, and how many messages the run had reported. When
// the set reaches its count or byte limit, every other checkpoint is dropped and the spacing
// doubles, so memory stays within the limits however long the run goes, and a replay from the
// nearest checkpoint before any statement covers at most `Spacing` statements (plus those of
// libraries run since the last statement with a line). In a large room much changed, taking a
// checkpoint costs more, and they come further apart than `Spacing` (kCostFactor times their
// cost in statements: 360,000 when 10,000 squares differ), so the run keeps its speed.
//
// With the default limits: at most 512 checkpoints and 48 MB for them (a 100 x 100 room whose
// every square differs from the start costs 160 KB a checkpoint), plus 8 bytes for each
// message the run reported (the message list holds those lines too); the spacing starts at
// 65,536 and is 262,144 after 10^8 statements in a small room.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "execution/interpreter.h"
#include "execution/run_state.h"
#include "tasks/room_snapshot.h"

class TMiestnost;

// A room as it differs from a start room of the same sizes: the squares that differ (their
// bricks, blocks and mark, not what is yet to be drawn), the robot and RYCHLO.
struct TRoomChanges {
  struct Square {
    std::uint32_t Index = 0;   // in the grid's order (column after column)
    std::uint8_t Height = 0;   // StackHeight
    bool Marked = false;       //
    std::uint64_t Layers = 0;  // two bits a level, level 0 lowest
  };
  std::vector<Square> Squares;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int8_t Direction = 0;
  bool Fast = false;

  // False when `room` does not have the sizes of `start` (nothing is then recorded).
  static bool Between(const TRoomSnapshot& start, const TMiestnost& room, TRoomChanges& out);
  // Makes a room made from the start snapshot (TRoomSnapshot::MakeRoom) this one.
  void ApplyTo(TMiestnost& room) const;
  std::size_t Bytes() const { return Squares.capacity() * sizeof(Square); }
};

class TRunCheckpoints : public TZubal_Run_Recorder {
 public:
  struct Limits {
    std::uint64_t FirstSpacing = std::uint64_t{1} << 16;
    std::size_t MaxCount = 512;
    std::size_t MaxBytes = std::size_t{48} << 20;
  };
  struct Checkpoint {
    std::uint64_t Pause = 0;  // the pause its statement comes to (Statements() + 1)
    TZubal_Run_State Run;
    TRoomChanges Room;
    std::size_t Messages = 0;  // how many the run had reported
    std::size_t Bytes() const { return sizeof(Checkpoint) + Run.Bytes() + Room.Bytes(); }
  };

  explicit TRunCheckpoints(TRoomSnapshot start);
  TRunCheckpoints(TRoomSnapshot start, Limits limits);
  ~TRunCheckpoints() override;
  TRunCheckpoints(const TRunCheckpoints&) = delete;
  TRunCheckpoints& operator=(const TRunCheckpoints&) = delete;

  // Takes checkpoints of `live` (which must outlive the following or Unfollow) from now on.
  void Follow(TZubal_Interpreter& live);
  void Unfollow();
  // The live run took another compiled tree (it adopted a replay) whose list shows
  // `messages` messages: its statements are numbered afresh, and messages it reports from
  // now on follow those.
  void Adopted(std::size_t messages);

  const TRoomSnapshot& Start() const { return start_; }
  // The last checkpoint at or before pause `pause`; nil when none (replay from the start).
  const Checkpoint* Before(std::uint64_t pause) const;
  // The first `count` messages of the run, as the message list shows them.
  std::vector<std::string> Messages(std::size_t count) const;

  std::size_t Count() const { return checkpoints_.size(); }
  std::size_t Bytes() const { return bytes_ + messages_.capacity() * sizeof(messages_[0]); }
  std::uint64_t Spacing() const { return spacing_; }
  // The next checkpoint comes at least this many times the cost of the last one later.
  static constexpr std::uint64_t kCostFactor = 32;

  void AtStatement(TZubal_Interpreter& run) override;
  void Reported(int code, std::int32_t line) override;

 private:
  void Thin();

  TRoomSnapshot start_;
  Limits limits_;
  TZubal_Interpreter* live_ = nullptr;
  std::unique_ptr<TZubal_Tree_Numbers> numbers_;  // of the live run's tree
  std::vector<Checkpoint> checkpoints_;           // in the order of the run
  std::size_t bytes_ = 0;
  std::uint64_t spacing_;
  // Every message of the run so far (code, line), and how many the live list holds.
  std::vector<std::pair<std::int32_t, std::int32_t>> messages_;
  std::size_t liveMessages_ = 0;
};
