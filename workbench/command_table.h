#pragma once

// The window's command table: every menu item and tool button, in menu and bar order.

#include <QKeyCombination>
#include <span>

#include "workbench/tool_icons.h"

enum class TToolBarKind { None, Program, Room, Browser };

struct TCommandRow {
  const char* Menu;         // top-level menu title, or nullptr for a button alone
  const char* Caption;      // menu item caption
  const char* ItemName;     // object name of the menu item
  QKeyCombination Key;      // menu short-cut, or an empty combination
  const char* MenuHandler;  // slot run by the menu item
  TToolBarKind Bar;         // bar holding the button
  const char* ButtonName;   // object name of the button
  const char* Hint;         // button's hint
  const char* ButtonText;   // caption shown on the button instead of a picture
  TToolIcon Icon;
  const char* ButtonHandler;
  bool SeparatorAfter;  // a menu separator follows the item
  bool DividerAfter;    // a divider follows the button on its bar
  bool Available;       // false while the feature behind it does not exist yet
};

std::span<const TCommandRow> CommandTable();
