/*
 * Turns a page key name into actions of the room's robot and redraws the room once after any key
 * it handles; unknown names change nothing.
 */
#include "web/core/direct_control.h"

#include "world/engine.h"

bool ZubalDirectKey(TMiestnost& room, const std::string& name) {
  TZubal& robot = *room.Vozad;
  // Clearing bit 0x20 upper-cases a one-character ASCII letter, so "p" (0x70) becomes 'P' (0x50);
  // longer names give '\0', which matches no letter.
  const char letter = name.size() == 1 ? static_cast<char>(name[0] & ~0x20) : '\0';
  if (name == "ArrowLeft") {
    robot.Vlavo();
  } else if (name == "ArrowUp") {
    robot.Krok(1);
  } else if (name == "ArrowRight") {
    robot.Vpravo();
  } else if (name == "ArrowDown") {
    // A step backwards: all five actions before one redraw.
    robot.Vlavo();
    robot.Vlavo();
    robot.Krok(1);
    robot.Vlavo();
    robot.Vlavo();
  } else if (letter == 'P') {
    robot.Poloz();
  } else if (letter == 'Z') {
    robot.Zober();
  } else if (letter == 'O') {
    robot.Oznac();
  } else if (letter == 'D') {
    robot.Odznac();
  } else if (letter == 'C') {
    room.ClearRoom();
  } else {
    return false;
  }
  room.Redraw();
  return true;
}
