/*
 * Builds the timeline's slider and label and converts between slider positions and statement
 * numbers. Show writes the controller's numbers into both widgets with the slider's signals
 * blocked, so only the pupil's own moves reach the valueChanged handler. That handler turns the
 * position back into a statement and emits StatementChosen unless it is the statement already
 * shown. Up to kMaxPositions statements each get a position of their own; a longer run is spread
 * evenly, with the first and last positions fixed to statements 1 and reached.
 */
#include "workbench/run_timeline.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <algorithm>

TRunTimeline::TRunTimeline(QWidget* parent) : QFrame(parent) {
  setObjectName("PanelTimeline");
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(6, 2, 6, 2);
  layout->setSpacing(8);
  Slider = new QSlider(Qt::Horizontal);
  Slider->setObjectName("TrackBarTimeline");
  Slider->setToolTip("Posuň na krok, ktorý program už urobil");
  Slider->setFocusPolicy(Qt::ClickFocus);
  // A range of 1 to 1 holds until the first Show.
  Slider->setRange(1, 1);
  Label = new QLabel;
  Label->setObjectName("StaticTextTimeline");
  // Sized for seven-digit counts, so the label does not squeeze the slider as the numbers grow.
  Label->setMinimumWidth(Label->fontMetrics().horizontalAdvance("Krok 0000000 z 0000000"));
  layout->addWidget(Slider, 1);
  layout->addWidget(Label);
  // Every position while dragging, so the room follows the slider.
  Slider->setTracking(true);
  connect(Slider, &QSlider::valueChanged, this, [this](int position) {
    // Comparing with current_ keeps a position that maps back to the shown statement from asking
    // for it again.
    const std::uint64_t statement = StatementAt(position, reached_);
    if (statement != current_) emit StatementChosen(statement);
  });
}

std::uint64_t TRunTimeline::StatementAt(int position, std::uint64_t reached) {
  if (reached <= static_cast<std::uint64_t>(kMaxPositions))
    return static_cast<std::uint64_t>(std::max(position, 1));
  // Positions 1 and kMaxPositions are the first and the last statement.
  const auto p = static_cast<std::uint64_t>(std::clamp(position, 1, kMaxPositions) - 1);
  // For example, with reached 3,000,000, position 2 gives p = 1 and 1 + 2,999,999 / 999,999 = 4.
  return 1 + p * (reached - 1) / (kMaxPositions - 1);
}

int TRunTimeline::PositionOf(std::uint64_t statement, std::uint64_t reached) {
  if (reached <= static_cast<std::uint64_t>(kMaxPositions))
    return static_cast<int>(std::max<std::uint64_t>(statement, 1));
  const std::uint64_t s = std::clamp<std::uint64_t>(statement, 1, reached) - 1;
  // Adding (reached - 2) / 2, half the divisor, rounds to the nearest position: statement 4 of
  // 3,000,000 gives (3 * 999,999 + 1,499,999) / 2,999,999 = 1, so position 2, and StatementAt maps
  // it back to 4.
  return 1 + static_cast<int>((s * (kMaxPositions - 1) + (reached - 2) / 2) / (reached - 1));
}

void TRunTimeline::Show(std::uint64_t current, std::uint64_t reached, bool enabled) {
  // The current statement always lies inside the slider's range.
  reached = std::max(reached, current);
  if (current != current_ || reached != reached_) {
    current_ = current;
    reached_ = reached;
    const QSignalBlocker quiet(Slider);
    // The range never falls below 1 to 1, even when reached is 0.
    const int last = reached <= static_cast<std::uint64_t>(kMaxPositions)
                         ? static_cast<int>(std::max<std::uint64_t>(reached, 1))
                         : kMaxPositions;
    Slider->setRange(1, last);
    // Page keys move a tenth of the range, at least one position: 112 positions give 11.
    Slider->setPageStep(std::max(1, last / 10));
    Slider->setValue(PositionOf(current, reached));
    // Current 0 means the run has not yet paused before any statement.
    Label->setText(current == 0 ? QString("Krok")
                                : QString("Krok %1 z %2").arg(current).arg(reached));
  }
  // Enabling is applied even when the numbers did not change.
  if (Slider->isEnabled() != enabled) Slider->setEnabled(enabled);
}
