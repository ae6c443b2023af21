#pragma once

// The window's command table: every menu item and tool button, in menu and bar order.

#include <QKeyCombination>
#include <span>

#include "workbench/command_id.h"
#include "workbench/tool_icons.h"

class TForm1;

// A command of the window: one of its handlers, so that a misspelt one does not compile.
using TCommandHandler = void (TForm1::*)();

enum class TToolBarKind { None, Program, Room, Browser };

struct TCommandRow {
  TCommandId Id;                // the command, for greying and finding its widgets
  const char* Menu;             // top-level menu title, or nullptr for a button alone
  const char* Caption;          // menu item caption
  const char* ItemName;         // object name of the menu item
  QKeyCombination Key;          // menu short-cut, or an empty combination
  TCommandHandler MenuHandler;  // run by the menu item
  TToolBarKind Bar;             // bar holding the button
  const char* ButtonName;       // object name of the button
  const char* Hint;             // button's hint
  const char* ButtonText;       // caption shown on the button instead of a picture
  TToolIcon Icon;
  TCommandHandler ButtonHandler;  // run by the button
  bool SeparatorAfter;            // a menu separator follows the item
  bool DividerAfter;              // a divider follows the button on its bar
};

std::span<const TCommandRow> CommandTable();
// The row of command `id`; every id has exactly one.
const TCommandRow& CommandRow(TCommandId id);
