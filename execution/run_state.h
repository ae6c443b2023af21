// A copy of a run's own state, apart from the room: where each statement list stands, how
// many statements have begun and what each user condition last answered. Going back in a
// long run starts its replay from such a copy instead of from the first statement.
//
// The frames of a run point into its compiled tree; a copy names the nodes by their number
// in a walk of the tree instead, so it can be put into another compile of the same text
// (a replay compiles the program afresh).
#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

class TZubal_Program;
class TZubal_Program_Top;

// Every node of one compiled tree numbered in one walk (pre-order along Body, ElseBody and
// Next), both ways. Built in time linear in the tree; the tree must outlive it unchanged.
class TZubal_Tree_Numbers {
 public:
  explicit TZubal_Tree_Numbers(TZubal_Program_Top* root);

  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;  // a nil pointer
  const TZubal_Program_Top* Root() const { return root_; }
  std::size_t Count() const { return nodes_.size(); }
  // kNone for nil or a node of another tree.
  std::uint32_t NumberOf(const TZubal_Program* node) const;
  // Nil for kNone or a number out of range.
  TZubal_Program* NodeOf(std::uint32_t number) const;
  // The PODMIENKA definitions, in walk order (their answers are part of a run's state).
  const std::vector<std::uint32_t>& Conditions() const { return conditions_; }

 private:
  const TZubal_Program_Top* root_;
  std::vector<TZubal_Program*> nodes_;
  std::unordered_map<const TZubal_Program*, std::uint32_t> numbers_;
  std::vector<std::uint32_t> conditions_;
};

// What a run is doing at the start of a statement, without pointers. Made and used by
// TZubal_Interpreter::CaptureState and RestoreState.
struct TZubal_Run_State {
  struct Frame {
    std::uint32_t S = TZubal_Tree_Numbers::kNone;     // the current statement
    std::uint32_t C = TZubal_Tree_Numbers::kNone;     // the scope
    std::uint32_t Cond = TZubal_Tree_Numbers::kNone;  // the user condition being run
    std::int32_t Count = 0;                           // repetitions still to run
    std::uint8_t Phase = 0;
    bool Negate = false;
  };
  std::vector<Frame> Frames;
  std::vector<bool> Results;  // each PODMIENKA's answer, in walk order
  std::uint64_t StatementsBegun = 0;
  std::uint64_t EmptyRepetitions = 0;

  // Heap bytes held, for a bound on many copies.
  std::size_t Bytes() const { return Frames.capacity() * sizeof(Frame) + Results.capacity() / 8; }
};
