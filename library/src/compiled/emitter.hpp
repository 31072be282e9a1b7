// The code generator of the compiled form. The compiler reports each piece of work the evaluator
// completes (push a number, push X, negate, apply an operator); the emitter folds what it can
// compute now, gives common patterns steps of their own, and tracks the stack depth as it goes.
#ifndef KALVOR_EMITTER_HPP
#define KALVOR_EMITTER_HPP

#include <cstddef>
#include <cstdint>

#include "compiled/program.hpp"
#include "language/operators.hpp"

namespace kalvor::detail {

class Emitter {
 public:
  explicit Emitter(Steps& steps) : steps_(steps) {}

  void PushNumber(double value);
  void PushX();
  void Negate();
  // Where the next operand's steps begin: taken before an operator's right operand.
  std::size_t Mark() const { return steps_.steps.size(); }
  // The operator on the two topmost values; `right` is the Mark taken before its right operand,
  // `tokensRead` the tokens the evaluator has read when it applies the operator.
  void Apply(const Operator& op, std::size_t right, std::uint16_t tokensRead);
  void End();

  // The high-water mark of the stack while emitting; the program's own depth is at most that.
  std::size_t MaxDepth() const { return maxDepth_; }

 private:
  void Emit(const Operator& op, std::size_t right);
  void Push(Step step);
  void Pop() {
    if (depth_ > 0) --depth_;  // a failed walk may apply an operator to missing operands
  }
  bool LastIsNumber(std::size_t back = 1) const;
  bool FoldNumbers(const Operator& op);
  bool FusePowerByInteger(const Operator& op);
  bool FuseNumber(Step::Kind arithmetic);
  bool FuseLeftNumber(Step::Kind arithmetic, std::size_t right);
  bool DropIgnoredOperand(std::size_t right);
  void ApplyGeneral(const Operator& op, Step::Kind kind);

  Steps& steps_;
  std::size_t depth_ = 0;
  std::size_t maxDepth_ = 0;
};

}  // namespace kalvor::detail

#endif
