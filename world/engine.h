#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>

#include "world/cell.h"
#include "world/file_error.h"
#include "world/room_view.h"
#include "world/zubal_3d.h"

// The largest room file LoadFromFile reads, in bytes. The new-room dialog's largest room,
// 100 x 100 squares 25 high all full of blocks, is 1.8 MB ("kvader " for each level and a
// mark word per square); twice that and more leaves room for other shapes and the full 31
// levels. Reading costs memory many times the file's size, so a larger file is refused.
inline constexpr std::uintmax_t kMaxRoomFileBytes = std::uintmax_t{4} << 20;

// The room: its squares, sizes and robot, the redraw flags, and its file. Drawing is
// delegated to an optional owned TRoomView; without one the room works headless.
class TMiestnost {
 public:
  // Makes a room: sizes (a height above 31 is lowered to 31, negative sizes count
  // as 0), a grid with every level flagged changed, the robot on (0, 0) facing
  // south, then the view's Create step. If the view throws (a picture cannot be
  // read), the exception passes on and no room is made. Not drawn: call Redraw next.
  TMiestnost(int32_t width, int32_t length, int32_t height,
             std::unique_ptr<TRoomView> view = nullptr);
  virtual ~TMiestnost();
  TMiestnost(const TMiestnost&) = delete;
  TMiestnost& operator=(const TMiestnost&) = delete;

  // Runs the view's Create step and, only if it succeeds, makes it the room's view
  // (replacing any earlier one). A throwing view leaves the room as it was.
  void AttachView(std::unique_ptr<TRoomView> view);
  TRoomView* View() const noexcept { return view_.get(); }

  // Re-sizes the grid; every square gets levels 0 to 31 emptied and flagged changed
  // and StackHeight 0; Marked stays (zero for new squares). Does not touch SizeX/SizeY.
  void AllocateGrid(int32_t width, int32_t length);
  // Empties every square and removes every mark, flags everything, then Redraw.
  // The robot keeps its square and direction.
  void ClearRoom();

  // One line of blank-terminated tokens. Written to a temporary file beside the
  // target and renamed over it only when complete; on failure the old file is
  // intact and TFileError (CannotCreateFileText) is thrown.
  void SaveToFile(const std::filesystem::path& fileName) const;
  // All or nothing: the whole file is read and checked first; an unreadable, invalid or
  // too large (kMaxRoomFileBytes) file throws TFileError naming the file and the fault and leaves
  // the room, the robot and the view untouched; so does a valid room that the view refuses to show
  // (its exception passes on). The robot keeps its direction; Fast stays; every level stays flagged
  // changed.
  void LoadFromFile(const std::filesystem::path& fileName);

  // Draws what is flagged changed and clears those flags (levels 0 to SizeZ); does
  // nothing while Fast unless ForceRedraw is set.
  void Redraw();
  // RYCHLO: the first call sets Fast; a call while Fast lets one Redraw through.
  void BeginFast();
  // POMALY: clears Fast; draws nothing itself.
  void EndFast();

  int32_t SizeX = 0;  // width
  int32_t SizeY = 0;  // length
  int32_t SizeZ = 0;  // height: the most levels a stack may hold
  TIzba Grid;
  bool ForceRedraw = false;
  std::unique_ptr<TZubal> Vozad;  // holds a reference to Grid
  bool Fast = false;

 private:
  std::unique_ptr<TRoomView> view_;  // last, so it goes first while the room is intact
};
