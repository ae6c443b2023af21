/*
 * Checks the workbench's settings and new-room dialogs inside a real modal loop. Each test builds
 * a dialog over TQtDialogs, uses WhenShown to queue the pupil's actions, then calls Execute and
 * compares both its result and the values it writes back through its reference arguments. A single
 * dialog is reused across each table's cases, so every Execute must refill its fields from the
 * values passed in.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <functional>

#include "workbench/dialogs.h"
#include "workbench/dlgNewRoom.h"
#include "workbench/dlgSettings.h"

namespace {

// The real modal loop: these tests act inside it, as a person would.
TQtDialogs Desktop;

// Runs `act` inside the dialog's modal loop, as a person would act once it is shown.
template <typename Dialog>
void WhenShown(Dialog& dialog, std::function<void(Dialog&)> act) {
  // A zero-delay single shot runs only once an event loop turns, here the modal loop that Execute
  // starts. Using the dialog as context drops the call if the dialog is gone, and act is captured
  // by copy.
  QTimer::singleShot(0, &dialog, [&dialog, act] { act(dialog); });
}

// The labels come in findChildren order, which the new-room test relies on to map a label's text
// back to its widget.
QStringList LabelTexts(const QWidget& w) {
  QStringList texts;
  for (const QLabel* label : w.findChildren<QLabel*>()) texts << label->text();
  return texts;
}

void TypeInto(QSpinBox* field, const QString& text) {
  // This writes the spin box's inner line edit directly, so the field has not yet parsed or
  // clamped the text, as when a pupil types and presses OK at once.
  field->findChild<QLineEdit*>()->setText(text);
}

TEST(SettingsDialog, ShowsTheSpeedSliderAndTheFixedRobotLimits) {
  TSettingsDlg dlg(Desktop);
  EXPECT_EQ(dlg.windowTitle(), "Nastavenia");
  EXPECT_EQ(dlg.size(), QSize(430, 352));
  ASSERT_EQ(dlg.PageControl1->count(), 1);
  EXPECT_EQ(dlg.PageControl1->tabText(0), "Zubal");
  EXPECT_EQ(dlg.TrackBar1->minimum(), 0);
  EXPECT_EQ(dlg.TrackBar1->maximum(), 5000);
  EXPECT_EQ(dlg.TrackBar1->singleStep(), 1);
  EXPECT_EQ(dlg.TrackBar1->tickPosition(), QSlider::NoTicks);
  // The three robot limits are shown but fixed: disabled, with a maximum of 0, so they can only
  // hold 0.
  for (const QSpinBox* field : {dlg.SpinEdit1, dlg.SpinEdit2, dlg.SpinEdit3}) {
    EXPECT_FALSE(field->isEnabled());
    EXPECT_EQ(field->value(), 0);
    EXPECT_EQ(field->maximum(), 0);
  }
  const QStringList labels = LabelTexts(dlg);
  for (const char* text :
       {"Rýchlosť:", "0 sekúnd", "5 sekúnd", "Počet tehiel, na ktoré vie Zubal môže vyskočiť:",
        "Počet tehiel, ktoré vie vyložiť nahor:", "Počet tehiel, po ktoré sa môžem zohnúť:"}) {
    EXPECT_TRUE(labels.contains(QString::fromUtf8(text))) << text;
  }
  EXPECT_EQ(dlg.OKBtn->text(), "OK");
  EXPECT_EQ(dlg.CancelBtn->text(), "Storno");
}

// A delay beyond the slider stays in use until OK stores the slider's limit.
TEST(SettingsDialog, OkStoresTheSliderAndStornoOrCloseKeepTheDelay) {
  struct Case {
    int Delay;
    std::function<void(TSettingsDlg&)> Act;
    bool Accepted;
    int Result;
  };
  // The slider's maximum is 5000. A delay of 8000 is clamped only when OK stores the slider's
  // value, while Storno or closing the window leave 8000 in the caller's variable.
  const Case cases[] = {
      {8000, [](TSettingsDlg& d) { d.OKBtn->click(); }, true, 5000},
      {8000, [](TSettingsDlg& d) { d.CancelBtn->click(); }, false, 8000},
      {8000, [](TSettingsDlg& d) { d.close(); }, false, 8000},
      {1200,
       [](TSettingsDlg& d) {
         EXPECT_EQ(d.TrackBar1->value(), 1200);
         d.TrackBar1->setValue(300);
         d.OKBtn->click();
       },
       true, 300},
      {1200,
       [](TSettingsDlg& d) {
         d.TrackBar1->setValue(300);
         d.CancelBtn->click();
       },
       false, 1200},
  };
  // Reusing the dialog checks that Execute reloads the slider each time. The fourth case expects
  // 1200 right after earlier cases left it at 5000.
  TSettingsDlg dlg(Desktop);  // reused, as the window does
  for (const Case& c : cases) {
    int delay = c.Delay;
    WhenShown<TSettingsDlg>(dlg, c.Act);
    EXPECT_EQ(dlg.Execute(delay), c.Accepted);
    EXPECT_EQ(delay, c.Result);
  }
}

TEST(NewRoomDialog, ShowsThreeLabelledFields) {
  TNewRoomDlg dlg(Desktop);
  EXPECT_EQ(dlg.windowTitle(), QString::fromUtf8("Nová miestnosť"));
  EXPECT_EQ(dlg.size(), QSize(235, 212));
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowCloseButtonHint);
  const QStringList labels = LabelTexts(dlg);
  EXPECT_TRUE(labels.contains(QString::fromUtf8("Zadajte prosím údaje o novej miestnosti: ")));
  struct Field {
    const char* Label;
    QSpinBox* Box;
    int Max;
  };
  for (const Field& f : {Field{"Výška", dlg.SpinEdit1, 25}, Field{"Šírka", dlg.SpinEdit2, 100},
                         Field{"Dĺžka", dlg.SpinEdit3, 100}}) {
    // QList::value gives nullptr when indexOf returns -1, so a missing label fails the ASSERT
    // instead of crashing.
    const auto* label = qobject_cast<QLabel*>(
        dlg.findChildren<QLabel*>().value(labels.indexOf(QString::fromUtf8(f.Label))));
    ASSERT_NE(label, nullptr) << f.Label;
    EXPECT_EQ(label->buddy(), f.Box) << f.Label;
    EXPECT_EQ(f.Box->minimum(), 0);
    EXPECT_EQ(f.Box->maximum(), f.Max);
  }
  EXPECT_EQ(dlg.OKBtn->text(), "&OK");
  EXPECT_TRUE(dlg.OKBtn->isDefault());
  EXPECT_EQ(dlg.CancelBtn->text(), "&Storno");
}

// Values are width, length, height, as the room's constructor takes them.
TEST(NewRoomDialog, FillsFromTheRoomAndReturnsValuesInsideTheRanges) {
  struct Case {
    const char* Name;
    int In[3];
    std::function<void(TNewRoomDlg&)> Act;
    bool Accepted;
    int Out[3];
  };
  const Case cases[] = {
      {"unchanged",
       {5, 10, 6},
       [](TNewRoomDlg& d) {
         // Width goes to SpinEdit2, length to SpinEdit3 and height to SpinEdit1, unlike the order
         // of the arguments.
         EXPECT_EQ(d.SpinEdit2->value(), 5);
         EXPECT_EQ(d.SpinEdit3->value(), 10);
         EXPECT_EQ(d.SpinEdit1->value(), 6);
         d.OKBtn->click();
       },
       true,
       {5, 10, 6}},
      {"filled within the ranges",
       {200, -3, 40},
       [](TNewRoomDlg& d) { d.OKBtn->click(); },
       true,
       {100, 0, 25}},
      {"zeros",
       {5, 10, 6},
       [](TNewRoomDlg& d) {
         for (QSpinBox* f : {d.SpinEdit1, d.SpinEdit2, d.SpinEdit3}) f->setValue(0);
         d.OKBtn->click();
       },
       true,
       {0, 0, 0}},
      // Text typed but not yet corrected by the field when OK is pressed.
      {"typed out of range",
       {5, 10, 6},
       [](TNewRoomDlg& d) {
         // When OK is pressed, the typed texts are clamped to the ranges: 150 becomes 100 for
         // width, -7 becomes 0 for length and 99 becomes 25 for height.
         TypeInto(d.SpinEdit2, "150");
         TypeInto(d.SpinEdit3, "-7");
         TypeInto(d.SpinEdit1, "99");
         d.OKBtn->click();
       },
       true,
       {100, 0, 25}},
      {"not numbers",
       {5, 10, 6},
       [](TNewRoomDlg& d) {
         // An empty or non-numeric text reads as 0. " 7 " still gives 7, so surrounding spaces are
         // ignored.
         TypeInto(d.SpinEdit2, "");
         TypeInto(d.SpinEdit3, "abc");
         TypeInto(d.SpinEdit1, " 7 ");
         d.OKBtn->click();
       },
       true,
       {0, 0, 7}},
      {"storno",
       {5, 10, 6},
       [](TNewRoomDlg& d) {
         d.SpinEdit2->setValue(50);
         d.CancelBtn->click();
       },
       false,
       {5, 10, 6}},
  };
  // The "filled within the ranges" case shows Execute clamping its inputs on fill: 200, -3 and 40
  // come back as 100, 0 and 25 after an untouched OK.
  TNewRoomDlg dlg(Desktop);  // reused: each Execute refills it
  for (const Case& c : cases) {
    int width = c.In[0], length = c.In[1], height = c.In[2];
    WhenShown<TNewRoomDlg>(dlg, c.Act);
    EXPECT_EQ(dlg.Execute(width, length, height), c.Accepted) << c.Name;
    EXPECT_EQ(width, c.Out[0]) << c.Name;
    EXPECT_EQ(length, c.Out[1]) << c.Name;
    EXPECT_EQ(height, c.Out[2]) << c.Name;
  }
}

}  // namespace
