#pragma once

// The replace dialog: the search dialog with a second text and its own history.

#include "workbench/dlgSearchText.h"

class TTextReplaceDialog : public TTextSearchDialog {
  Q_OBJECT

 public:
  explicit TTextReplaceDialog(QWidget* parent = nullptr);

  QString GetReplaceText() const;
  void SetReplaceText(const QString& value);
  QString GetReplaceTextHistory() const;
  void SetReplaceTextHistory(const QString& value);

  void accept() override;

  QLabel* Label2;
  QComboBox* cbReplaceText;
};
