#pragma once

// The search dialog and the search settings shared by every search and replace dialog
// of the process.

#include <QDialog>
#include <QString>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QRadioButton;

// Search settings kept for the whole process. Histories hold their entries separated
// by line breaks, newest first.
struct TSearchOptions {
  bool Backwards = false;
  bool CaseSensitive = false;
  bool FromCaret = false;
  bool SelectionOnly = false;
  bool WholeWords = false;
  QString SearchText;
  QString SearchTextHistory;
  QString ReplaceText;
  QString ReplaceTextHistory;
};

extern TSearchOptions SearchOptions;

// How many entries a history keeps.
constexpr int SearchHistoryLimit = 10;

// Puts text at the top of the list: new texts are inserted there, a text already in
// the list (compared exactly) is taken from its place. An empty text changes nothing.
void MoveToTopOfHistory(QComboBox* combo, const QString& text);
// A list's entries as a history text: the first `limit` entries, one per line.
QString HistoryFromList(const QComboBox* combo, int limit = SearchHistoryLimit);
// Fills a list from a history text, keeping the text typed in its edit field.
void ListFromHistory(QComboBox* combo, const QString& history);

class TTextSearchDialog : public QDialog {
  Q_OBJECT

 public:
  explicit TTextSearchDialog(QWidget* parent = nullptr);

  bool GetSearchBackwards() const;
  void SetSearchBackwards(bool value);
  bool GetSearchCaseSensitive() const;
  void SetSearchCaseSensitive(bool value);
  bool GetSearchFromCursor() const;
  void SetSearchFromCursor(bool value);
  bool GetSearchInSelectionOnly() const;
  void SetSearchInSelectionOnly(bool value);
  bool GetSearchWholeWords() const;
  void SetSearchWholeWords(bool value);
  QString GetSearchText() const;
  void SetSearchText(const QString& value);
  QString GetSearchTextHistory() const;
  void SetSearchTextHistory(const QString& value);

  // Closing with OK puts the typed texts on top of their lists.
  void accept() override;

  QLabel* Label1;
  QComboBox* cbSearchText;
  QCheckBox* cbSearchCaseSensitive;
  QCheckBox* cbSearchWholeWords;
  QCheckBox* cbSearchFromCursor;
  QCheckBox* cbSearchSelectedOnly;
  QRadioButton* rbForward;
  QRadioButton* rbBackward;
  QPushButton* btnOK;
  QPushButton* btnCancel;

 protected:
  // Rows of label and drop-down list; the replace dialog adds its own below.
  QGridLayout* TextRows;
};
