#include "tasks/run_checkpoints.h"

#include <algorithm>

#include "language/parser_error.h"
#include "world/engine.h"

namespace {

// The bricks and blocks of a square, two bits a level (a level holds 0, 1 or 2); the levels
// from StackHeight up are empty.
std::uint64_t PackLayers(const TCell& cell) {
  std::uint64_t packed = 0;
  const int top = std::min<int>(cell.StackHeight, LevelCount);
  for (int z = 0; z < top; ++z) packed |= static_cast<std::uint64_t>(cell.Layer[z] & 3u) << (2 * z);
  return packed;
}

}  // namespace

bool TRoomChanges::Between(const TRoomSnapshot& start, const TMiestnost& room, TRoomChanges& out) {
  const std::vector<TCell>& was = start.Grid.Cells();
  const std::vector<TCell>& now = room.Grid.Cells();
  if (was.size() != now.size() || room.SizeX != start.SizeX || room.SizeY != start.SizeY)
    return false;
  out.Squares.clear();
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (ZubalSameSquare(was[i], now[i])) continue;
    out.Squares.push_back(
        {static_cast<std::uint32_t>(i), now[i].StackHeight, now[i].Marked, PackLayers(now[i])});
  }
  out.Squares.shrink_to_fit();
  out.X = room.Vozad->X;
  out.Y = room.Vozad->Y;
  out.Direction = room.Vozad->Direction;
  out.Fast = room.Fast;
  return true;
}

void TRoomChanges::ApplyTo(TMiestnost& room) const {
  std::vector<TCell>& cells = room.Grid.Cells();
  for (const Square& s : Squares) {
    if (s.Index >= cells.size()) continue;
    TCell& cell = cells[s.Index];
    cell.StackHeight = s.Height;
    cell.Marked = s.Marked;
    for (int z = 0; z < LevelCount; ++z) {
      cell.Layer[z] = static_cast<std::uint8_t>((s.Layers >> (2 * z)) & 3u);
      cell.Changed[z] = true;
    }
  }
  room.Vozad->X = X;
  room.Vozad->Y = Y;
  room.Vozad->Direction = Direction;
  room.Fast = Fast;
}

TRunCheckpoints::TRunCheckpoints(TRoomSnapshot start)
    : TRunCheckpoints(std::move(start), Limits{}) {}

TRunCheckpoints::TRunCheckpoints(TRoomSnapshot start, Limits limits)
    : start_(std::move(start)),
      limits_(limits),
      spacing_(std::max<std::uint64_t>(limits.FirstSpacing, 1)) {}

TRunCheckpoints::~TRunCheckpoints() {
  Unfollow();
}

void TRunCheckpoints::Follow(TZubal_Interpreter& live) {
  Unfollow();
  live_ = &live;
  numbers_.reset();
  const std::uint64_t next =
      checkpoints_.empty() ? spacing_ : checkpoints_.back().Run.StatementsBegun + spacing_;
  live.SetRecorder(this, next);
}

void TRunCheckpoints::Unfollow() {
  if (live_ != nullptr && live_->Recorder() == this) live_->SetRecorder(nullptr, 0);
  live_ = nullptr;
  numbers_.reset();
}

void TRunCheckpoints::Adopted(std::size_t messages) {
  // The old tree is gone; a new one may even lie at the same address.
  numbers_.reset();
  liveMessages_ = messages;
}

const TRunCheckpoints::Checkpoint* TRunCheckpoints::Before(std::uint64_t pause) const {
  const auto it =
      std::upper_bound(checkpoints_.begin(), checkpoints_.end(), pause,
                       [](std::uint64_t p, const Checkpoint& c) { return p < c.Pause; });
  return it == checkpoints_.begin() ? nullptr : &*std::prev(it);
}

std::vector<std::string> TRunCheckpoints::Messages(std::size_t count) const {
  std::vector<std::string> lines;
  count = std::min(count, messages_.size());
  lines.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    const auto [code, line] = messages_[i];
    lines.push_back(ZubalFormatMessage(code, line, ZubalMessageText(code)));
  }
  return lines;
}

void TRunCheckpoints::Reported(int code, std::int32_t line) {
  // After going back the run reports again what it reported the first time.
  if (liveMessages_ == messages_.size()) messages_.emplace_back(code, line);
  ++liveMessages_;
}

void TRunCheckpoints::AtStatement(TZubal_Interpreter& run) {
  const std::uint64_t begun = run.StatementsBegun;
  // Gone back: the stretch up to the last checkpoint is covered already.
  if (!checkpoints_.empty() && begun <= checkpoints_.back().Run.StatementsBegun) {
    run.SetRecordAt(checkpoints_.back().Run.StatementsBegun + spacing_);
    return;
  }
  run.SetRecordAt(begun + spacing_);
  if (run.Parser().Root == nullptr || run.Parser().Room == nullptr) return;
  if (!numbers_ || numbers_->Root() != run.Parser().Root.get())
    numbers_ = std::make_unique<TZubal_Tree_Numbers>(run.Parser().Root.get());
  Checkpoint c;
  if (!run.CaptureState(*numbers_, c.Run)) return;
  if (!TRoomChanges::Between(start_, *run.Parser().Room, c.Room)) return;
  c.Run.Frames.shrink_to_fit();
  c.Pause = run.Statements() + 1;
  c.Messages = liveMessages_;
  const std::size_t bytes = c.Bytes();
  while (!checkpoints_.empty() &&
         (checkpoints_.size() >= limits_.MaxCount || bytes_ + bytes > limits_.MaxBytes)) {
    Thin();
  }
  if (bytes > limits_.MaxBytes) return;  // one copy alone would break the bound
  // Taking one costs about a statement per eight squares compared and one per square
  // that differs; the next one waits long enough for that to stay a few per cent of the run.
  const std::uint64_t cost = start_.Grid.Cells().size() / 8 + c.Room.Squares.size();
  bytes_ += bytes;
  checkpoints_.push_back(std::move(c));
  run.SetRecordAt(begun + std::max(spacing_, kCostFactor * cost));
}

void TRunCheckpoints::Thin() {
  // The spacing doubles, and a checkpoint goes when the ones on either side of it are no
  // further apart than that: about every other one, and no stretch without one grows
  // beyond the new spacing. The last stays: it is nearest the run.
  spacing_ *= 2;
  std::vector<Checkpoint> kept;
  kept.reserve(checkpoints_.size());
  std::uint64_t last = 0;  // the start
  bytes_ = 0;
  for (std::size_t i = 0; i < checkpoints_.size(); ++i) {
    const bool needed =
        i + 1 == checkpoints_.size() || checkpoints_[i + 1].Run.StatementsBegun - last > spacing_;
    if (!needed) continue;
    last = checkpoints_[i].Run.StatementsBegun;
    bytes_ += checkpoints_[i].Bytes();
    kept.push_back(std::move(checkpoints_[i]));
  }
  checkpoints_ = std::move(kept);
}
