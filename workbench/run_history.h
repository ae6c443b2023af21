#pragma once

// What going back in the pupil's run needs: the program and the room as the run began (a
// run is replayed from there), and how far the run has come. Nothing per statement is kept.

#include <cstdint>
#include <string>

#include "tasks/room_snapshot.h"

struct TRunHistory {
  std::string Text;           // as compiled (code page 1250, CR LF)
  std::string FileName;       // for the libraries
  TRoomSnapshot Start;        // the room when Run began, the pupil's changes by hand included
  std::uint64_t Reached = 0;  // the furthest statement the run has paused before
  // False once the room was changed by hand during the run: a replay would no longer show
  // what the pupil saw.
  bool Valid = true;
};
