/*
 * Extends the search dialog with a replace row in the inherited TextRows grid. The replace text
 * and its history work like the search ones.
 */
#include "workbench/dlgReplaceText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

TTextReplaceDialog::TTextReplaceDialog(QWidget* parent) : TTextSearchDialog(parent) {
  setWindowTitle(QStringLiteral("Replace text"));
  Label2 = new QLabel(QStringLiteral("&Replace with:"));
  cbReplaceText = new QComboBox;
  cbReplaceText->setEditable(true);
  cbReplaceText->setInsertPolicy(QComboBox::NoInsert);
  Label2->setBuddy(cbReplaceText);
  TextRows->addWidget(Label2, 1, 0);
  TextRows->addWidget(cbReplaceText, 1, 1);
  // Places the new combo right after the search text in the Tab order.
  setTabOrder(cbSearchText, cbReplaceText);
}

QString TTextReplaceDialog::GetReplaceText() const {
  return cbReplaceText->currentText();
}
void TTextReplaceDialog::SetReplaceText(const QString& value) {
  cbReplaceText->setEditText(value);
}
QString TTextReplaceDialog::GetReplaceTextHistory() const {
  return HistoryFromList(cbReplaceText, cbReplaceText->count());
}
void TTextReplaceDialog::SetReplaceTextHistory(const QString& value) {
  ListFromHistory(cbReplaceText, value);
}

void TTextReplaceDialog::accept() {
  // The replace text goes on top of its list first. The base accept then does the same for the
  // search text and closes the dialog.
  MoveToTopOfHistory(cbReplaceText, cbReplaceText->currentText());
  TTextSearchDialog::accept();
}
