#pragma once

// Typing aids of the program editor: the word list on Ctrl+Space (the main window's
// SynCompletionProposal1) and the template expander on Shift+Space (its AutoComplete),
// whose templates come from "zubalpp.dci" beside the executable.

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class QsciScintilla;
class TDialogs;
class QWidget;

// The word list: shows the entries in their own order and replaces the word at the
// caret with the chosen one. Empty entries separate groups and insert nothing.
class TCompletionProposal : public QObject {
  Q_OBJECT

 public:
  explicit TCompletionProposal(QObject* parent = nullptr);

  // The language's words in the order the list shows them; "" is a separator.
  static QStringList DefaultItems();

  QStringList ItemList;
  // Rows shown at once and the list's width in pixels.
  int NbLinesInWindow = 6;
  int Width = 262;
  // Characters that end a word, besides blanks and line breaks.
  QString EndOfTokenChr = QStringLiteral("()[].");

  // Ctrl+Space in the editor opens the list from now on.
  void Attach(QsciScintilla* editor);
  // Opens the list at the caret.
  void Execute(QsciScintilla* editor);
  // What choosing an entry does: the word around the caret becomes `entry`.
  void ReplaceWordAtCaret(QsciScintilla* editor, const QString& entry) const;
  // Where the word that ends at pos begins (a byte position).
  long WordStart(QsciScintilla* editor, long pos) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

struct TCodeTemplate {
  QString Name;
  QString Description;
  // Lines joined with "\n"; the editor's own line breaks are used when inserting.
  QString Text;
};

// The template expander.
class TAutoComplete : public QObject {
  Q_OBJECT

 public:
  explicit TAutoComplete(QObject* parent = nullptr);

  // Reads templates in either format of the template file (see the .cpp). Returns
  // false, leaving the list empty, when the file cannot be read.
  bool LoadFromFile(const QString& path);
  static QList<TCodeTemplate> ParseTemplates(const QStringList& lines);

  const QList<TCodeTemplate>& Templates() const { return List; }
  // The template of that name: an exact match first, else one that differs in case.
  const TCodeTemplate* Find(const QString& name) const;

  // Shift+Space in the editor expands templates from now on.
  void Attach(QsciScintilla* editor);
  // Replaces the word before the caret by its template's text. Returns false, changing
  // nothing, when there is no such word or template.
  bool Execute(QsciScintilla* editor) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QList<TCodeTemplate> List;
};

// Start-up step of the main window: loads AppDir + "zubalpp.dci" into the expander. A
// file that cannot be read is reported (CannotOpenFileText) in dialogs' error box, and
// the editor simply has no templates; start-up goes on either way.
bool LoadEditorTemplates(TAutoComplete& autoComplete, const QString& appDir, TDialogs& dialogs,
                         QWidget* parent = nullptr);
