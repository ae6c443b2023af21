// Placement shared by the workbench's small dialogs.
#pragma once

class QWidget;

// Moves a top-level widget to the middle of the available area of its screen: the dialogs
// open centred on the desktop, not over the window that opened them.
void CenterOnDesktop(QWidget& widget);
