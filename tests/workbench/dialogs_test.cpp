/*
 * Checks the dialog builders from dialogs.h: the three message boxes' titles, icons, texts and
 * Slovak button labels, and how one filter string with "|" separators becomes an open or a save
 * file dialog.
 */
#include "workbench/dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

namespace {

// Reads Yes, No, Cancel and Ok in that fixed order, whatever the box's layout, and skips any
// button the box lacks.
QStringList ButtonTexts(QMessageBox& box) {
  QStringList texts;
  for (auto which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
    if (auto* button = box.button(which)) texts << button->text();
  return texts;
}

// The buttons are the toolkit's, in Slovak through its installed translation (test_main).
TEST(Dialogs, MessageBoxesHaveSlovakTitlesIconsAndButtons) {
  auto confirm = MakeConfirmBox(nullptr, "Otázka?");
  EXPECT_EQ(confirm->windowTitle(), "Potvrdenie");
  EXPECT_EQ(confirm->icon(), QMessageBox::Question);
  EXPECT_EQ(confirm->text(), "Otázka?");
  EXPECT_EQ(ButtonTexts(*confirm), (QStringList{"Án&o", "&Nie", "Zrušiť"}));
  // Escape must act as the Cancel button.
  EXPECT_EQ(confirm->escapeButton(), confirm->button(QMessageBox::Cancel));

  auto warning = MakeWarningBox(nullptr, "Pozor");
  EXPECT_EQ(warning->windowTitle(), "Upozornenie");
  EXPECT_EQ(warning->icon(), QMessageBox::Warning);
  EXPECT_EQ(ButtonTexts(*warning), QStringList{"OK"});

  auto error = MakeErrorBox(nullptr, "Nedá sa otvoriť súbor /x.zpp");
  EXPECT_EQ(error->icon(), QMessageBox::Critical);
  EXPECT_EQ(error->windowTitle(), "Chyba");
  EXPECT_EQ(error->text(), "Nedá sa otvoriť súbor /x.zpp");
  EXPECT_EQ(ButtonTexts(*error), QStringList{"OK"});
}

TEST(Dialogs, FileDialogsShowTheFiltersAndAskNothingThemselves) {
  const TFileDialogSetup setup{"Otvoriť",
                               "Programy pre Robota Zubla (*.zpp)|*.zpp|Všetky súbory (*.*)|*.*"};
  auto open = MakeFileDialog(nullptr, setup, false);
  EXPECT_EQ(open->windowTitle(), "Otvoriť");
  // The filter alternates label and pattern; only the labels are kept, and "(*.*)" in a label
  // comes out as "(*)".
  EXPECT_EQ(open->nameFilters(),
            (QStringList{"Programy pre Robota Zubla (*.zpp)", "Všetky súbory (*)"}));
  EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);

  auto save = MakeFileDialog(nullptr, {"Uložiť pod názvom", setup.Filter}, true);
  EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
  // The save dialog itself never asks before overwriting a file and appends no suffix to the name
  // typed.
  EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_TRUE(save->defaultSuffix().isEmpty());
}

}  // namespace
