#pragma once

// The timeline under the room while a program runs: a slider over the statements the run
// has reached and the text "Krok 37 z 112". Dragging it (or its keys) chooses a statement
// already reached; the window then shows the run paused before that statement.

#include <QFrame>
#include <cstdint>

class QLabel;
class QSlider;

class TRunTimeline : public QFrame {
  Q_OBJECT

 public:
  explicit TRunTimeline(QWidget* parent = nullptr);

  QSlider* Slider = nullptr;
  QLabel* Label = nullptr;

  // Statement `current` (from 1) of `reached`; `enabled`: the pupil may move it now.
  // Emits nothing.
  void Show(std::uint64_t current, std::uint64_t reached, bool enabled);
  std::uint64_t Current() const { return current_; }
  std::uint64_t Reached() const { return reached_; }

  // The slider holds at most this many positions; a longer run is spread over them.
  static constexpr int kMaxPositions = 1000000;
  // The statement of slider position `position` (from 1) and back, for `reached` statements.
  static std::uint64_t StatementAt(int position, std::uint64_t reached);
  static int PositionOf(std::uint64_t statement, std::uint64_t reached);

 signals:
  // The pupil moved the slider to statement `statement`.
  void StatementChosen(quint64 statement);

 private:
  std::uint64_t current_ = 0;
  std::uint64_t reached_ = 0;
};
