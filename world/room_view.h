#pragma once

#include <cstdint>

class TMiestnost;

// What a room needs from whoever shows it. The room owns its view (none when
// headless: tests, the command-line runner) and calls it at fixed steps; all
// flag handling (Changed, Fast, ForceRedraw) stays in the room, so a room behaves
// the same with or without a view apart from pixels.
class TRoomView {
 public:
  virtual ~TRoomView() = default;

  // While the room is being made (its sizes, grid and robot are in place): lay the
  // scene out, load the pictures, draw the background. Throws TFileError when a
  // picture cannot be read; the room is then not made (or the view not attached).
  virtual void Create(TMiestnost& room) = 0;

  // After a room file has been loaded (new sizes, grid and robot square are in):
  // lay the scene out again, redraw the background and render the whole image.
  // Must leave the Changed flags alone. If it throws (a room too large to show),
  // the room puts its previous state back, calls Reload again for that, and the
  // load fails with the first exception.
  virtual void Reload(TMiestnost& room) = 0;

  // Redraw, when let through, walks the flagged levels 0 to SizeZ (at most 31),
  // clearing each flag and reporting it here, then calls DrawChanged once to
  // draw the union of the places reported since the last DrawChanged (nothing when
  // none were). ClearRoom draws only through Redraw.
  virtual void AddChanged(int32_t x, int32_t y, int32_t z) = 0;
  virtual void DrawChanged(TMiestnost& room) = 0;
};
