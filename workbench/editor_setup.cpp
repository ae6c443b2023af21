#include "workbench/editor_setup.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexer.h>
#include <Qsci/qsciscintilla.h>

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QShortcut>
#include <algorithm>

#include "workbench/tool_icons.h"

namespace {

// The control sizes its styles' fonts in points only, so the pixel height is turned
// into points at the screen's resolution.
QFont EditorFont(int pixels) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  const qreal points = pixels * 72.0 / dpi;
  QFont font("Courier New");
  font.setPointSizeF(points);
  font.setStyleHint(QFont::TypeWriter);
  if (QFontInfo(font).fixedPitch()) return font;
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setPointSizeF(points);
  return fixed;
}

// Wide enough for the highest line number (at least two digits) and a little air.
void FitLineNumberMargin(QsciScintilla* editor) {
  const int digits = std::max(2, static_cast<int>(QString::number(editor->lines()).size()));
  editor->setMarginWidth(kLineNumberMargin, QString(digits + 1, '9'));
}

int Key(QKeyCombination combination) {
  return combination.toCombined();
}

QsciCommand* Find(QsciScintilla* editor, QsciCommand::Command command) {
  return editor->standardCommands()->find(command);
}

void Bind(QsciScintilla* editor, QsciCommand::Command command, int key, int alternate) {
  if (auto* cmd = Find(editor, command)) {
    cmd->setKey(key);
    cmd->setAlternateKey(alternate);
  }
}

void Unbind(QsciScintilla* editor, QsciCommand::Command command) {
  Bind(editor, command, 0, 0);
}

QShortcut* EditorShortcut(QsciScintilla* editor, QKeyCombination key) {
  auto* shortcut = new QShortcut(QKeySequence(key), editor);
  shortcut->setContext(Qt::WidgetWithChildrenShortcut);
  return shortcut;
}

const Qt::Key kDigitKeys[kBookmarkCount] = {Qt::Key_0, Qt::Key_1, Qt::Key_2, Qt::Key_3, Qt::Key_4,
                                            Qt::Key_5, Qt::Key_6, Qt::Key_7, Qt::Key_8, Qt::Key_9};

}  // namespace

void SetupEditorControl(QsciScintilla* editor, QsciLexer* highlighter) {
  editor->setUtf8(true);
  if (highlighter) editor->setLexer(highlighter);
  editor->setEolMode(QsciScintilla::EolUnix);
  editor->setIndentationsUseTabs(true);
  editor->setTabWidth(kEditorTabWidth);
  // Scrolling stops with the last line at the bottom, so a top line set past the end
  // of the text is brought back to the last useful one.
  editor->SendScintilla(QsciScintillaBase::SCI_SETENDATLASTLINE, 1);

  int bookmarkMask = 0;
  for (int digit = 0; digit < kBookmarkCount; ++digit) {
    editor->markerDefine(MakeBookmarkPicture(digit), kFirstBookmarkMarker + digit);
    bookmarkMask |= 1 << (kFirstBookmarkMarker + digit);
  }
  editor->markerDefine(MakeExecutionArrow(), kExecutionMarker);

  // The gutter, left to right: line numbers (the messages name lines), bookmarks in
  // 14 pixels, the current-statement arrow in 16.
  editor->setMarginType(kLineNumberMargin, QsciScintilla::NumberMargin);
  editor->setMarginMarkerMask(kLineNumberMargin, 0);
  editor->setMarginType(kBookmarkMargin, QsciScintilla::SymbolMargin);
  editor->setMarginWidth(kBookmarkMargin, 14);
  editor->setMarginMarkerMask(kBookmarkMargin, bookmarkMask);
  editor->setMarginType(kArrowMargin, QsciScintilla::SymbolMargin);
  editor->setMarginWidth(kArrowMargin, 16);
  editor->setMarginMarkerMask(kArrowMargin, 1 << kExecutionMarker);
  for (int margin = kArrowMargin + 1; margin < editor->margins(); ++margin)
    editor->setMarginWidth(margin, 0);
  // Clicks on the gutter are reported instead of selecting lines.
  editor->setMarginSensitivity(kBookmarkMargin, true);
  editor->setMarginSensitivity(kArrowMargin, true);
  QObject::connect(editor, &QsciScintilla::linesChanged, editor,
                   [editor] { FitLineNumberMargin(editor); });
  SetEditorFontPixels(editor, kEditorFontPixels);
}

void SetEditorFontPixels(QsciScintilla* editor, int pixels) {
  const QFont font = EditorFont(std::clamp(pixels, kMinEditorFontPixels, kMaxEditorFontPixels));
  // The control takes a font for its styles only while it has no highlighter; the
  // widget's own font is what others read back.
  editor->setFont(font);
  static_cast<QWidget*>(editor)->setFont(font);
  // A highlighter's styles carry their own fonts, so it gets the editor's.
  if (QsciLexer* highlighter = editor->lexer()) highlighter->setFont(font);
  editor->setMarginsFont(font);
  FitLineNumberMargin(editor);
}

int EditorFontPixels(const QsciScintilla* editor) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const qreal dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
  return qRound(editor->font().pointSizeF() * dpi / 72.0);
}

void BindEditorKeys(QsciScintilla* editor) {
  using C = QsciCommand;
  struct TBinding {
    C::Command Command;
    int Key;
    int Alternate;
  };
  const TBinding bindings[] = {
      // Top and bottom of the visible page.
      {C::StutteredPageUp, Key(Qt::CTRL | Qt::Key_PageUp), 0},
      {C::StutteredPageUpExtend, Key(Qt::CTRL | Qt::SHIFT | Qt::Key_PageUp), 0},
      {C::StutteredPageDown, Key(Qt::CTRL | Qt::Key_PageDown), 0},
      {C::StutteredPageDownExtend, Key(Qt::CTRL | Qt::SHIFT | Qt::Key_PageDown), 0},
      // Ctrl+T deletes the word after the caret, Ctrl+Y the line, Ctrl+Shift+Y to its end.
      {C::DeleteWordRight, Key(Qt::CTRL | Qt::Key_T), Key(Qt::CTRL | Qt::Key_Delete)},
      {C::LineDelete, Key(Qt::CTRL | Qt::Key_Y), 0},
      {C::DeleteLineRight, Key(Qt::CTRL | Qt::SHIFT | Qt::Key_Delete),
       Key(Qt::CTRL | Qt::SHIFT | Qt::Key_Y)},
      // Undo on Alt+Backspace; redo on Ctrl+Shift+Z and Alt+Shift+Backspace.
      {C::Undo, Key(Qt::ALT | Qt::Key_Backspace), 0},
      {C::Redo, Key(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
       Key(Qt::ALT | Qt::SHIFT | Qt::Key_Backspace)},
      // Block indent and unindent; Tab and Shift+Tab do the same on a selection.
      {C::Tab, Find(editor, C::Tab)->key(), Key(Qt::CTRL | Qt::SHIFT | Qt::Key_I)},
      {C::Backtab, Find(editor, C::Backtab)->key(), Key(Qt::CTRL | Qt::SHIFT | Qt::Key_U)},
  };
  // Changing a command's key releases its old key in the control, so every key is
  // released first and bound after; otherwise a key moved from one command to another
  // (Ctrl+Y from redo to line deletion) would end up bound to nothing.
  for (C::Command cmd : {C::LineTranspose, C::SelectionUpperCase}) Unbind(editor, cmd);
  for (const TBinding& b : bindings) Unbind(editor, b.Command);
  for (const TBinding& b : bindings) Bind(editor, b.Command, b.Key, b.Alternate);
}

void ReleaseKeysToMenu(QsciScintilla* editor, const QList<QKeySequence>& keys) {
  for (QsciCommand* cmd : editor->standardCommands()->commands()) {
    for (const QKeySequence& sequence : keys) {
      if (sequence.isEmpty()) continue;
      const int key = sequence[0].toCombined();
      if (cmd->key() == key) cmd->setKey(0);
      if (cmd->alternateKey() == key) cmd->setAlternateKey(0);
    }
  }
}

TEditorBookmarks::TEditorBookmarks(QsciScintilla* editor) : QObject(editor), Editor(editor) {
  Handles.fill(-1);
  Columns.fill(0);
  for (int digit = 0; digit < kBookmarkCount; ++digit) {
    connect(EditorShortcut(editor, Qt::CTRL | Qt::SHIFT | kDigitKeys[digit]), &QShortcut::activated,
            this, [this, digit] { ToggleBookmark(digit); });
    connect(EditorShortcut(editor, Qt::CTRL | kDigitKeys[digit]), &QShortcut::activated, this,
            [this, digit] { GotoBookmark(digit); });
  }
  const std::pair<Qt::Key, int> modes[] = {{Qt::Key_N, QsciScintillaBase::SC_SEL_STREAM},
                                           {Qt::Key_C, QsciScintillaBase::SC_SEL_RECTANGLE},
                                           {Qt::Key_L, QsciScintillaBase::SC_SEL_LINES}};
  for (const auto& [key, mode] : modes) {
    connect(EditorShortcut(editor, Qt::CTRL | Qt::SHIFT | key), &QShortcut::activated, this,
            [this, mode] { Editor->SendScintilla(QsciScintillaBase::SCI_SETSELECTIONMODE, mode); });
  }
  connect(EditorShortcut(editor, Qt::CTRL | Qt::SHIFT | Qt::Key_B), &QShortcut::activated, editor,
          &QsciScintilla::moveToMatchingBrace);
  connect(EditorShortcut(editor, Qt::CTRL | Qt::Key_M), &QShortcut::activated, this,
          [this] { Editor->SendScintilla(QsciScintillaBase::SCI_NEWLINE); });
}

int TEditorBookmarks::BookmarkLine(int digit) const {
  if (digit < 0 || digit >= kBookmarkCount || Handles[digit] < 0) return -1;
  return Editor->markerLine(Handles[digit]);
}

void TEditorBookmarks::ToggleBookmark(int digit) {
  int line = 0, column = 0;
  Editor->getCursorPosition(&line, &column);
  const int old = BookmarkLine(digit);
  if (Handles[digit] >= 0) Editor->markerDeleteHandle(Handles[digit]);
  Handles[digit] = -1;
  if (old == line) return;
  Handles[digit] = Editor->markerAdd(line, kFirstBookmarkMarker + digit);
  Columns[digit] = column;
}

void TEditorBookmarks::GotoBookmark(int digit) {
  const int line = BookmarkLine(digit);
  if (line < 0) return;
  const int length = Editor->text(line).remove('\n').remove('\r').size();
  Editor->setCursorPosition(line, std::min(Columns[digit], length));
  Editor->ensureLineVisible(line);
}
