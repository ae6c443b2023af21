#pragma once

// Search and replace in the program editor, with the settings of SearchOptions.

class QsciScintilla;
class TDialogs;
class QWidget;

// Menu "Nájsť" (replace false) and "Nahradiť" (replace true): shows the dialog (through
// dialogs, which also sounds the beep of a search that finds nothing) filled
// from SearchOptions and, on OK, stores its settings and searches. searchFromCaret is
// the main window's SearchFromCaret: it takes the dialog's setting and is true after
// a search, so that "Ďalší" goes on from the caret.
void ShowSearchReplace(QsciScintilla* editor, bool& searchFromCaret, bool replace,
                       TDialogs& dialogs, QWidget* parent = nullptr);

// Searches (and replaces every occurrence, without asking) with SearchOptions. The whole
// text is searched unless searchFromCaret; with the selection-only setting, only the
// selection. When nothing is found the information beep sounds and the selection
// collapses (to its start when searching backwards, to its end otherwise). Returns
// the number of occurrences found (at most 1 without replacing).
int DoSearchReplace(QsciScintilla* editor, bool searchFromCaret, bool replace, bool backwards,
                    TDialogs& dialogs);

// Menu "Ďalší" (F3): the last search again, always forwards and never replacing.
int SearchNext(QsciScintilla* editor, bool searchFromCaret, TDialogs& dialogs);
