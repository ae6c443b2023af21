/*
 * Holds the process-wide search settings and the search dialog, plus three helpers that keep an
 * editable combo box's drop-down list as a newest-first history. The history travels as a text of
 * lines: ListFromHistory loads it into a list, MoveToTopOfHistory updates it when OK is pressed,
 * and HistoryFromList writes it back out. Each helper keeps what is typed in the combo's edit
 * field. The getters and setters read and write the dialog's widgets directly.
 */
#include "workbench/dlgSearchText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TSearchOptions SearchOptions;

void MoveToTopOfHistory(QComboBox* combo, const QString& text) {
  if (text.isEmpty()) return;
  // Removing and inserting items would replace the typed text by an item.
  const QString typed = combo->currentText();
  // found is 0 when the text already heads the list, so nothing changes; -1 means the text is new
  // and is only inserted. E.g. [b, a] with text a: a is removed from index 1 and inserted at 0,
  // giving [a, b].
  const int found = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (found == 0) return;
  if (found > 0) combo->removeItem(found);
  combo->insertItem(0, text);
  combo->setEditText(typed);
}

QString HistoryFromList(const QComboBox* combo, int limit) {
  QStringList entries;
  // Stops at the smaller of count and limit; e.g. 12 entries with the default limit of 10 give the
  // first ten.
  for (int i = 0; i < combo->count() && i < limit; ++i) entries << combo->itemText(i);
  return entries.join(QLatin1Char('\n'));
}

void ListFromHistory(QComboBox* combo, const QString& history) {
  const QString typed = combo->currentText();
  // clear() also empties the edit field, which is why the typed text was saved above.
  combo->clear();
  // Splitting an empty history would give one empty entry, so an empty history leaves the list
  // empty instead.
  if (!history.isEmpty()) combo->addItems(history.split(QLatin1Char('\n')));
  combo->setEditText(typed);
}

TTextSearchDialog::TTextSearchDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(QStringLiteral("Hľadaj text"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

  TextRows = new QGridLayout;
  Label1 = new QLabel(QStringLiteral("&Hľadaj text:"));
  cbSearchText = new QComboBox;
  cbSearchText->setEditable(true);
  // NoInsert keeps Enter from adding items, so the list changes only through the history helpers.
  cbSearchText->setInsertPolicy(QComboBox::NoInsert);
  cbSearchText->setMinimumWidth(240);
  Label1->setBuddy(cbSearchText);
  TextRows->addWidget(Label1, 0, 0);
  TextRows->addWidget(cbSearchText, 0, 1);
  TextRows->setColumnStretch(1, 1);

  auto* options = new QGroupBox(QStringLiteral("Možnosti"));
  cbSearchCaseSensitive = new QCheckBox(QStringLiteral("&Citlivosť na veľkosť"));
  cbSearchWholeWords = new QCheckBox(QStringLiteral("&Len celé slová"));
  cbSearchFromCursor = new QCheckBox(QStringLiteral("Hľadaj o&d kurzoru"));
  cbSearchSelectedOnly = new QCheckBox(QStringLiteral("Len označený tex&t"));
  auto* optionsLayout = new QVBoxLayout(options);
  optionsLayout->addWidget(cbSearchCaseSensitive);
  optionsLayout->addWidget(cbSearchWholeWords);
  optionsLayout->addWidget(cbSearchFromCursor);
  optionsLayout->addWidget(cbSearchSelectedOnly);

  auto* direction = new QGroupBox(QStringLiteral("Smer"));
  rbForward = new QRadioButton(QStringLiteral("&Dopredu"));
  rbBackward = new QRadioButton(QStringLiteral("D&ozadu"));
  // The two radio buttons share a group box and so exclude each other; forward is the starting
  // direction.
  rbForward->setChecked(true);
  auto* directionLayout = new QVBoxLayout(direction);
  directionLayout->addWidget(rbForward);
  directionLayout->addWidget(rbBackward);
  directionLayout->addStretch();

  auto* groups = new QHBoxLayout;
  groups->addWidget(options, 3);
  groups->addWidget(direction, 2);

  auto* buttons = new QDialogButtonBox;
  btnOK = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
  btnCancel = buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
  btnOK->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

  auto* main = new QVBoxLayout(this);
  main->addLayout(TextRows);
  main->addLayout(groups);
  main->addWidget(buttons);
  // The dialog's size is fixed to what the layout needs, and this still holds after the replace
  // dialog adds its row.
  main->setSizeConstraint(QLayout::SetFixedSize);
  // The search text gets the focus when the dialog is shown.
  cbSearchText->setFocus();
}

bool TTextSearchDialog::GetSearchBackwards() const {
  return rbBackward->isChecked();
}
void TTextSearchDialog::SetSearchBackwards(bool value) {
  (value ? rbBackward : rbForward)->setChecked(true);
}
bool TTextSearchDialog::GetSearchCaseSensitive() const {
  return cbSearchCaseSensitive->isChecked();
}
void TTextSearchDialog::SetSearchCaseSensitive(bool value) {
  cbSearchCaseSensitive->setChecked(value);
}
bool TTextSearchDialog::GetSearchFromCursor() const {
  return cbSearchFromCursor->isChecked();
}
void TTextSearchDialog::SetSearchFromCursor(bool value) {
  cbSearchFromCursor->setChecked(value);
}
bool TTextSearchDialog::GetSearchInSelectionOnly() const {
  return cbSearchSelectedOnly->isChecked();
}
void TTextSearchDialog::SetSearchInSelectionOnly(bool value) {
  cbSearchSelectedOnly->setChecked(value);
}
bool TTextSearchDialog::GetSearchWholeWords() const {
  return cbSearchWholeWords->isChecked();
}
void TTextSearchDialog::SetSearchWholeWords(bool value) {
  cbSearchWholeWords->setChecked(value);
}
QString TTextSearchDialog::GetSearchText() const {
  return cbSearchText->currentText();
}
void TTextSearchDialog::SetSearchText(const QString& value) {
  cbSearchText->setEditText(value);
}
QString TTextSearchDialog::GetSearchTextHistory() const {
  // The whole list; the caller keeps as many entries as it wants.
  return HistoryFromList(cbSearchText, cbSearchText->count());
}
void TTextSearchDialog::SetSearchTextHistory(const QString& value) {
  ListFromHistory(cbSearchText, value);
}

void TTextSearchDialog::accept() {
  // The list is updated before the dialog closes, so a caller that reads the history after Exec
  // sees the accepted text on top.
  MoveToTopOfHistory(cbSearchText, cbSearchText->currentText());
  QDialog::accept();
}
