/*
 * Holds the two class dialogs. The join dialog works in two steps: first the server and class
 * code, where a click emits NamesWanted; then ShowNames reveals the list of names and the secret
 * word field, and the second click emits JoinWanted. Typing in the server or code field hides the
 * names again, so a join always goes out with names shown for the current server and code. The
 * tasks dialog lists rows with their ids and emits OpenWanted with the chosen one.
 */
#include "workbench/class_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// Step two stays hidden until ShowNames is called. The status label is red, since it shows errors
// and prompts.
TJoinClassDlg::TJoinClassDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("JoinClassDlg");
  setWindowTitle(QStringLiteral("Prihlásiť sa do triedy"));
  auto* layout = new QVBoxLayout(this);
  auto* first = new QFormLayout;
  server_ = new QLineEdit;
  server_->setObjectName("ClassServer");
  server_->setPlaceholderText(QStringLiteral("http://server:8080/"));
  code_ = new QLineEdit;
  code_->setObjectName("ClassCode");
  code_->setMaxLength(12);
  first->addRow(QStringLiteral("Adresa servera"), server_);
  first->addRow(QStringLiteral("Kód triedy"), code_);
  layout->addLayout(first);

  step2_ = new QWidget;
  auto* second = new QFormLayout(step2_);
  second->setContentsMargins(0, 0, 0, 0);
  names_ = new QListWidget;
  names_->setObjectName("ClassNames");
  names_->setMinimumHeight(120);
  word_ = new QLineEdit;
  word_->setObjectName("ClassWord");
  word_->setMaxLength(40);
  second->addRow(QStringLiteral("Meno"), names_);
  second->addRow(QStringLiteral("Tajné slovo"), word_);
  step2_->hide();
  layout->addWidget(step2_);

  status_ = new QLabel;
  status_->setObjectName("ClassJoinStatus");
  status_->setWordWrap(true);
  status_->setStyleSheet("QLabel { color: #a01010; }");
  layout->addWidget(status_);

  auto* buttons = new QDialogButtonBox;
  join_ = buttons->addButton(QStringLiteral("Prihlásiť"), QDialogButtonBox::AcceptRole);
  next_ = buttons->addButton(QStringLiteral("Ďalej"), QDialogButtonBox::ActionRole);
  buttons->addButton(QStringLiteral("Storno"), QDialogButtonBox::RejectRole);
  join_->setDefault(true);
  layout->addWidget(buttons);
  // Enter takes the first button (Prihlásiť): before the names are there it shows them.
  connect(join_, &QPushButton::clicked, this, &TJoinClassDlg::JoinClicked);
  connect(next_, &QPushButton::clicked, this,
          [this] { emit NamesWanted(server_->text().trimmed(), code_->text().trimmed()); });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // textEdited fires only when the user types, not on setText. Any edit therefore drops a names
  // list that was fetched for another server or code.
  connect(server_, &QLineEdit::textEdited, this, &TJoinClassDlg::HideNames);
  connect(code_, &QLineEdit::textEdited, this, &TJoinClassDlg::HideNames);
  connect(names_, &QListWidget::itemDoubleClicked, word_, [this] { word_->setFocus(); });
  resize(360, 160);
}

// Resets the form for a new join: clears the word and status, hides the names and enables the
// buttons. Focus goes to the server field when it is empty, otherwise to the code.
void TJoinClassDlg::Start(const QString& server, const QString& code, const QString& name) {
  server_->setText(server);
  code_->setText(code);
  wantedName_ = name;
  word_->clear();
  status_->clear();
  HideNames();
  SetBusy(false);
  (server.isEmpty() ? server_ : code_)->setFocus();
}

// isHidden reflects the explicit hide() call, so this answers correctly even while the dialog
// itself is not shown.
bool TJoinClassDlg::NamesShown() const {
  return !step2_->isHidden();
}

void TJoinClassDlg::HideNames() {
  step2_->hide();
  names_->clear();
  // Shrinks the dialog back to its first-step size.
  adjustSize();
}

void TJoinClassDlg::ShowNames(const QStringList& names) {
  names_->clear();
  names_->addItems(names);
  status_->clear();
  step2_->show();
  adjustSize();
  // The remembered name is preselected when it appears exactly in the list, and focus jumps to the
  // word. For example, wantedName_ "Eva" with "Eva" in the list selects that row; otherwise the
  // user picks from the list.
  const auto found = names_->findItems(wantedName_, Qt::MatchExactly);
  if (!wantedName_.isEmpty() && !found.isEmpty()) {
    names_->setCurrentItem(found.front());
    word_->setFocus();
  } else {
    names_->setFocus();
  }
}

void TJoinClassDlg::ShowStatus(const QString& text) {
  status_->setText(text);
}

// Greys both action buttons while a request is running. Cancel stays usable.
void TJoinClassDlg::SetBusy(bool busy) {
  join_->setEnabled(!busy);
  next_->setEnabled(!busy);
}

void TJoinClassDlg::JoinClicked() {
  if (!NamesShown()) {
    emit NamesWanted(server_->text().trimmed(), code_->text().trimmed());
    return;
  }
  QListWidgetItem* chosen = names_->currentItem();
  // A missing choice or an empty word stops the join. The prompt names what is missing, and focus
  // goes to that field.
  if (!chosen || word_->text().trimmed().isEmpty()) {
    status_->setText(chosen ? QStringLiteral("Napíšte svoje tajné slovo.")
                            : QStringLiteral("Vyberte svoje meno."));
    (chosen ? static_cast<QWidget*>(word_) : names_)->setFocus();
    return;
  }
  // Remembered so that, if the names are fetched again after a failed join, ShowNames preselects
  // the same name.
  wantedName_ = chosen->text();
  emit JoinWanted(server_->text().trimmed(), code_->text().trimmed(), chosen->text(),
                  word_->text().trimmed());
}

TClassTasksDlg::TClassTasksDlg(QWidget* parent) : QDialog(parent) {
  setObjectName("ClassTasksDlg");
  setWindowTitle(QStringLiteral("Úlohy triedy"));
  auto* layout = new QVBoxLayout(this);
  list_ = new QTreeWidget;
  list_->setObjectName("ClassTaskList");
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels(
      {QStringLiteral("Úloha"), QStringLiteral("Stav"), QStringLiteral("Termín")});
  list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  layout->addWidget(list_);
  empty_ = new QLabel(QStringLiteral("Trieda nemá otvorené žiadne úlohy."));
  empty_->hide();
  layout->addWidget(empty_);
  auto* buttons = new QDialogButtonBox;
  open_ = buttons->addButton(QStringLiteral("Otvoriť"), QDialogButtonBox::AcceptRole);
  open_->setDefault(true);
  buttons->addButton(QStringLiteral("Zavrieť"), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(open_, &QPushButton::clicked, this, &TClassTasksDlg::OpenChosen);
  connect(list_, &QTreeWidget::itemDoubleClicked, this, &TClassTasksDlg::OpenChosen);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(520, 300);
}

void TClassTasksDlg::ShowTasks(const QString& pupil, const std::vector<TClassTaskRow>& rows) {
  setWindowTitle(QStringLiteral("Úlohy triedy – %1").arg(pupil));
  list_->clear();
  for (const TClassTaskRow& row : rows) {
    auto* item = new QTreeWidgetItem(list_, {row.Name, row.State, row.Deadline});
    // The task id rides on the first column's user data, and OpenChosen reads it back.
    item->setData(0, Qt::UserRole, row.Id);
  }
  empty_->setVisible(rows.empty());
  open_->setEnabled(!rows.empty());
  // The first row is preselected so that Enter or Otvoriť opens it at once.
  if (!rows.empty()) list_->setCurrentItem(list_->topLevelItem(0));
  list_->setFocus();
}

void TClassTasksDlg::OpenChosen() {
  QTreeWidgetItem* item = list_->currentItem();
  if (!item) return;
  const qint64 id = item->data(0, Qt::UserRole).toLongLong();
  // The dialog closes first and then hands the id on. With no current item nothing happens and the
  // dialog stays open.
  accept();
  emit OpenWanted(id);
}
