#include "execution/run_state.h"

#include "language/parser.h"

TZubal_Tree_Numbers::TZubal_Tree_Numbers(TZubal_Program_Top* root) : root_(root) {
  // An explicit stack: a tree may be as long as the program and as deep as its blocks.
  std::vector<TZubal_Program*> stack;
  if (root != nullptr) stack.push_back(root);
  while (!stack.empty()) {
    TZubal_Program* node = stack.back();
    stack.pop_back();
    const auto number = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(node);
    numbers_.emplace(node, number);
    if (node->Kind == TZubal_Kind::Podmienka) conditions_.push_back(number);
    // Pushed in reverse, so Body comes out first, then ElseBody, then Next.
    if (node->Next) stack.push_back(node->Next.get());
    if (node->Kind == TZubal_Kind::Ak) {
      auto* ak = static_cast<TZubal_Program_Ak*>(node);
      if (ak->ElseBody) stack.push_back(ak->ElseBody.get());
    }
    if (node->Body) stack.push_back(node->Body.get());
  }
}

std::uint32_t TZubal_Tree_Numbers::NumberOf(const TZubal_Program* node) const {
  if (node == nullptr) return kNone;
  const auto it = numbers_.find(node);
  return it == numbers_.end() ? kNone : it->second;
}

TZubal_Program* TZubal_Tree_Numbers::NodeOf(std::uint32_t number) const {
  return number < nodes_.size() ? nodes_[number] : nullptr;
}
