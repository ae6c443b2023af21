#pragma once

#include <QIcon>

class QStyle;

// Pictures of the tool buttons. The desktop style's standard icons where one fits,
// small drawn pictures for the rest.
enum class TToolIcon {
  None,
  NewProgram,
  OpenProgram,
  SaveProgram,
  SaveProgramAs,
  Run,
  FastRun,
  Step,
  StepBack,
  Pause,
  Stop,
  NewRoom,
  OpenRoom,
  SaveRoom,
  SaveRoomAs,
  PrintRoom,
  TurnLeft,
  StepForward,
  TurnRight,
  Unmark,
  Refresh
};

QIcon MakeToolIcon(TToolIcon kind, const QStyle* style);

// The blue arrow of the gutter that marks the statement about to run: 11 x 14.
QImage MakeExecutionArrow();

// The gutter picture of line bookmark number digit (0 to 9).
QImage MakeBookmarkPicture(int digit);
