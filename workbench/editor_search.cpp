/*
 * Searching and replacing in a QsciScintilla editor, driven by the shared SearchOptions settings.
 * ShowSearchReplace fills a search or replace dialog from SearchOptions and, on OK, writes the
 * dialog's settings back and calls DoSearchReplace. SearchNext repeats the last search forwards
 * without replacing. DoSearchReplace sets the scope as a pair of Scintilla byte positions, then
 * either finds one match through FindFrom or replaces every match in the scope through
 * ReplaceAllInRange. When nothing is found it beeps through TDialogs and collapses the selection.
 */
#include "workbench/editor_search.h"

#include <Qsci/qsciscintilla.h>

#include <memory>

#include "workbench/dialogs.h"
#include "workbench/dlgReplaceText.h"
#include "workbench/dlgSearchText.h"

namespace {

// Scintilla positions count bytes of the text, not characters, and all the scope arithmetic below
// stays in these units.
long SelectionStart(QsciScintilla* e) {
  return e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
}
long SelectionEnd(QsciScintilla* e) {
  return e->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
}
long TextLength(QsciScintilla* e) {
  return e->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
}

// Searches from pos (a byte position) with the given options; on success the match is
// selected and scrolled into view.
bool FindFrom(QsciScintilla* e, const QString& text, bool forward, long pos) {
  int line = 0;
  int index = 0;
  // findFirst takes a line and an index rather than a position, so the byte position is converted
  // first.
  e->lineIndexFromPosition(static_cast<int>(pos), &line, &index);
  // The arguments are: no regular expression, case and whole words from SearchOptions, no wrapping
  // round the end, the direction, the start, and show the match. Because it does not wrap, a miss
  // means nothing lies further in that direction.
  return e->findFirst(text, false, SearchOptions.CaseSensitive, SearchOptions.WholeWords, false,
                      forward, line, index, true);
}

// Replaces every occurrence between from and to (byte positions, from <= to; to follows
// the changes of length). Each search starts afresh from the last replacement, so that
// adjacent occurrences are all found in both directions.
int ReplaceAllInRange(QsciScintilla* e, long from, long& to, bool backwards) {
  const QString& text = SearchOptions.SearchText;
  const QString& replacement = SearchOptions.ReplaceText;
  int count = 0;
  // Backwards the search starts at the scope's end, forwards at its start.
  long pos = backwards ? to : from;
  // All replacements form one undo step, so a single undo reverts the whole batch.
  e->beginUndoAction();
  while (FindFrom(e, text, !backwards, pos)) {
    const long start = SelectionStart(e);
    const long end = SelectionEnd(e);
    // findFirst searches the whole text and not just the scope, so the first match that lies
    // partly or wholly outside [from, to] ends the loop.
    if (start < from || end > to) break;
    e->replace(replacement);
    const long newEnd = SelectionEnd(e);
    ++count;
    // to tracks the change in length. Replacing "ab" (end 10) with "xyz" gives newEnd 11, so to
    // grows by 1 and the scope still ends at the same text.
    to += newEnd - end;
    // Going forwards, the search resumes after the inserted text, so the replacement itself is not
    // matched again (replacing "a" by "aa" would not loop). Going backwards, it resumes at the
    // start of the replaced text.
    pos = backwards ? start : newEnd;
  }
  e->endUndoAction();
  return count;
}

}  // namespace

int DoSearchReplace(QsciScintilla* editor, bool searchFromCaret, bool replace, bool backwards,
                    TDialogs& dialogs) {
  // The original selection is restored when a match falls outside the scope, and the selection
  // collapses to it when nothing is found.
  const long selStart = SelectionStart(editor);
  const long selEnd = SelectionEnd(editor);
  const QString& text = SearchOptions.SearchText;

  // The scope: the selection, the whole text, or the part before or after the caret.
  long from = 0;
  // Example: selection 5..8 with searchFromCaret, searching forwards, gives the scope 8..length.
  // Searching backwards it gives 0..5.
  long to = TextLength(editor);
  if (SearchOptions.SelectionOnly) {
    from = selStart;
    to = selEnd;
  } else if (searchFromCaret) {
    if (backwards)
      to = selStart;
    else
      from = selEnd;
  }

  int found = 0;
  // An empty search text or an empty scope (for example the caret at the end while searching
  // forwards) counts as nothing found.
  if (!text.isEmpty() && from < to) {
    if (replace) {
      found = ReplaceAllInRange(editor, from, to, backwards);
      // to was updated through the reference by ReplaceAllInRange, so from..to covers the
      // selection as it is after the replacements.
      if (found > 0 && SearchOptions.SelectionOnly) {
        // Keep the (now changed) selection selected for a further replace.
        editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, from, to);
      }
    } else if (FindFrom(editor, text, !backwards, backwards ? to : from)) {
      // findFirst has already selected a match beyond the scope, so the old selection is put back
      // and the search counts as a miss.
      if (SelectionStart(editor) >= from && SelectionEnd(editor) <= to) {
        found = 1;
      } else {
        editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, selStart, selEnd);
      }
    }
  }

  if (found == 0) {
    dialogs.Beep();
    // The collapse point follows the direction: the selection's start going backwards, its end
    // going forwards.
    editor->SendScintilla(QsciScintillaBase::SCI_SETEMPTYSELECTION, backwards ? selStart : selEnd);
  }
  return found;
}

int SearchNext(QsciScintilla* editor, bool searchFromCaret, TDialogs& dialogs) {
  // This ignores SearchOptions.Backwards and always searches forwards.
  return DoSearchReplace(editor, searchFromCaret, false, false, dialogs);
}

void ShowSearchReplace(QsciScintilla* editor, bool& searchFromCaret, bool replace,
                       TDialogs& dialogs, QWidget* parent) {
  // The unique_ptr owns either dialog through the base type. replaceDialog is a non-owning typed
  // pointer to the replace-only fields, and stays null for a plain search.
  std::unique_ptr<TTextSearchDialog> dialog;
  TTextReplaceDialog* replaceDialog = nullptr;
  if (replace) {
    auto r = std::make_unique<TTextReplaceDialog>(parent);
    replaceDialog = r.get();
    dialog = std::move(r);
  } else {
    dialog = std::make_unique<TTextSearchDialog>(parent);
  }

  dialog->SetSearchBackwards(SearchOptions.Backwards);
  dialog->SetSearchCaseSensitive(SearchOptions.CaseSensitive);
  dialog->SetSearchFromCursor(SearchOptions.FromCaret);
  dialog->SetSearchInSelectionOnly(SearchOptions.SelectionOnly);
  dialog->SetSearchWholeWords(SearchOptions.WholeWords);
  dialog->SetSearchTextHistory(SearchOptions.SearchTextHistory);
  dialog->SetSearchText(SearchOptions.SearchText);
  if (replaceDialog) {
    replaceDialog->SetReplaceTextHistory(SearchOptions.ReplaceTextHistory);
    replaceDialog->SetReplaceText(SearchOptions.ReplaceText);
  }

  // Cancel leaves SearchOptions and searchFromCaret unchanged.
  if (dialogs.Exec(*dialog) != QDialog::Accepted) return;

  SearchOptions.Backwards = dialog->GetSearchBackwards();
  SearchOptions.CaseSensitive = dialog->GetSearchCaseSensitive();
  SearchOptions.FromCaret = dialog->GetSearchFromCursor();
  SearchOptions.SelectionOnly = dialog->GetSearchInSelectionOnly();
  SearchOptions.WholeWords = dialog->GetSearchWholeWords();
  SearchOptions.SearchText = dialog->GetSearchText();
  SearchOptions.SearchTextHistory = HistoryFromList(dialog->cbSearchText);
  if (replaceDialog) {
    SearchOptions.ReplaceText = replaceDialog->GetReplaceText();
    SearchOptions.ReplaceTextHistory = HistoryFromList(replaceDialog->cbReplaceText);
  }
  // searchFromCaret first takes the dialog's setting. After an actual search it becomes true, so
  // the next search continues from the caret.
  searchFromCaret = SearchOptions.FromCaret;
  // An empty search text still stores the settings, but no search runs.
  if (!SearchOptions.SearchText.isEmpty()) {
    DoSearchReplace(editor, searchFromCaret, replace, SearchOptions.Backwards, dialogs);
    searchFromCaret = true;
  }
}
