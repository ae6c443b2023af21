#pragma once

// The program editor's control: its look, its gutter markers and its key bindings.

#include <QKeySequence>
#include <QList>
#include <QObject>
#include <array>

class QsciLexer;
class QsciScintilla;

// Gutter marker numbers: the ten line bookmarks, then the current-statement arrow.
constexpr int kFirstBookmarkMarker = 0;
constexpr int kBookmarkCount = 10;
constexpr int kExecutionMarker = 10;

// The gutter's margins, left to right.
constexpr int kLineNumberMargin = 0;
constexpr int kBookmarkMargin = 1;
constexpr int kArrowMargin = 2;

// The editor's pixel font height (the pupil may choose another within the bounds, for
// a projector) and its tab width.
constexpr int kEditorFontPixels = 13;
constexpr int kMinEditorFontPixels = 8;
constexpr int kMaxEditorFontPixels = 40;
constexpr int kEditorTabWidth = 8;

// Font "Courier New" (a metric-compatible face where that is missing), tabs typed
// into the text, LF line ends inside the editor, the highlighter (given the same
// font; may be null), and the gutter: line numbers, bookmarks, then the
// current-statement arrow.
void SetupEditorControl(QsciScintilla* editor, QsciLexer* highlighter);

// The font height in pixels (brought within the bounds) for the text, its highlighter
// and the line numbers; the line-number margin is refitted.
void SetEditorFontPixels(QsciScintilla* editor, int pixels);
int EditorFontPixels(const QsciScintilla* editor);

// Binds the editor's keys: the control's standard set with the changes the
// workbench wants (Ctrl+Y deletes the line, Ctrl+T the word after the caret, ...).
void BindEditorKeys(QsciScintilla* editor);

// Takes every key in keys away from the editor's own bindings, so that the menu
// short-cut on it runs even while the editor has the keyboard focus.
void ReleaseKeysToMenu(QsciScintilla* editor, const QList<QKeySequence>& keys);

// The ten line bookmarks (Ctrl+Shift+digit sets or clears one, Ctrl+digit jumps to
// it), the selection modes (Ctrl+Shift+N, C, L), the matching bracket (Ctrl+Shift+B)
// and Ctrl+M as a line break: keys the control's command set cannot hold.
class TEditorBookmarks : public QObject {
  Q_OBJECT

 public:
  explicit TEditorBookmarks(QsciScintilla* editor);

  // Sets bookmark digit on the caret's line, or clears it when it is already there.
  void ToggleBookmark(int digit);
  // Moves the caret to bookmark digit, if it is set.
  void GotoBookmark(int digit);
  // The 0-based line of bookmark digit, or -1.
  int BookmarkLine(int digit) const;

 private:
  QsciScintilla* Editor;
  std::array<int, kBookmarkCount> Handles;
  std::array<int, kBookmarkCount> Columns;
};
