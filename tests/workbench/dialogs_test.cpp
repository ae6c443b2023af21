#include "workbench/dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>

namespace {

QStringList ButtonTexts(QMessageBox& box) {
  QStringList texts;
  for (auto which : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
    if (auto* button = box.button(which)) texts << button->text();
  return texts;
}

TEST(Dialogs, MessageBoxesHaveTheToolkitTitlesIconsAndButtons) {
  auto confirm = MakeConfirmBox(nullptr, "Otázka?");
  EXPECT_EQ(confirm->windowTitle(), "Confirm");
  EXPECT_EQ(confirm->icon(), QMessageBox::Question);
  EXPECT_EQ(confirm->text(), "Otázka?");
  EXPECT_EQ(ButtonTexts(*confirm), (QStringList{"&Yes", "&No", "Cancel"}));
  EXPECT_EQ(confirm->escapeButton(), confirm->button(QMessageBox::Cancel));

  auto warning = MakeWarningBox(nullptr, "Pozor");
  EXPECT_EQ(warning->windowTitle(), "Warning");
  EXPECT_EQ(warning->icon(), QMessageBox::Warning);
  EXPECT_EQ(ButtonTexts(*warning), QStringList{"OK"});

  auto error = MakeErrorBox(nullptr, "Cannot open file /x.zpp");
  EXPECT_EQ(error->icon(), QMessageBox::Critical);
  EXPECT_EQ(error->text(), "Cannot open file /x.zpp");
  EXPECT_EQ(ButtonTexts(*error), QStringList{"OK"});
}

TEST(Dialogs, FileDialogsShowTheFiltersAndAskNothingThemselves) {
  const TFileDialogSetup setup{"Otvoriť",
                               "Programy pre Robota Zubla (*.zpp)|*.zpp|Všetky súbory (*.*)|*.*"};
  auto open = MakeFileDialog(nullptr, setup, false);
  EXPECT_EQ(open->windowTitle(), "Otvoriť");
  EXPECT_EQ(open->nameFilters(),
            (QStringList{"Programy pre Robota Zubla (*.zpp)", "Všetky súbory (*)"}));
  EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
  EXPECT_EQ(open->acceptMode(), QFileDialog::AcceptOpen);

  auto save = MakeFileDialog(nullptr, {"Uložiť pod názvom", setup.Filter}, true);
  EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
  EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
  EXPECT_TRUE(save->defaultSuffix().isEmpty());
}

}  // namespace
