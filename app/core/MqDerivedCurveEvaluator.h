#pragma once
// Point-wise combinations of curve values for derived curves: the sum, average, minimum or
// maximum of weighted sources, and the difference, product or quotient of two such
// combinations. Points are combined by index only; single-precision arithmetic.
#include <memory>
#include <vector>

class KxFloatArray;

class MqAbstractDerivedCurveEvaluator {
 public:
  MqAbstractDerivedCurveEvaluator() = default;
  virtual ~MqAbstractDerivedCurveEvaluator();
  MqAbstractDerivedCurveEvaluator(const MqAbstractDerivedCurveEvaluator&) = delete;
  MqAbstractDerivedCurveEvaluator& operator=(const MqAbstractDerivedCurveEvaluator&) = delete;

  // The value at the point; the index must be below GetMinSourceCount().
  virtual float GetValue(int index) const = 0;
  // The values of `count` points from `first` into `out`, each equal to GetValue: one call
  // for a block of points, so that the loop over a source's values can run at full speed.
  virtual void GetValues(int first, int count, float* out) const;
  // Appends a source: its values (not owned; they must outlive the evaluator) and weight.
  virtual void AddSource(const KxFloatArray* values, float weight);

  int GetNumSources() const { return int(m_sources.size()); }
  // The smallest number of values among the sources; 0 without sources.
  int GetMinSourceCount() const;

 protected:
  struct Source {
    const float* values;
    int count;
    float weight;
  };
  std::vector<Source> m_sources;
};

// 0 plus every weighted value.
class MqDerivedCurveEvaluatorSum : public MqAbstractDerivedCurveEvaluator {
 public:
  float GetValue(int index) const override;
  void GetValues(int first, int count, float* out) const override;
};

// The sum divided by the number of sources (0 / 0 without sources).
class MqDerivedCurveEvaluatorAverage : public MqAbstractDerivedCurveEvaluator {
 public:
  float GetValue(int index) const override;
  void GetValues(int first, int count, float* out) const override;
};

// The smallest weighted value, from the largest finite float; NaN never replaces it.
class MqDerivedCurveEvaluatorMinimum : public MqAbstractDerivedCurveEvaluator {
 public:
  float GetValue(int index) const override;
  void GetValues(int first, int count, float* out) const override;
};

// The largest weighted value, from the lowest finite float; NaN never replaces it.
class MqDerivedCurveEvaluatorMaximum : public MqAbstractDerivedCurveEvaluator {
 public:
  float GetValue(int index) const override;
  void GetValues(int first, int count, float* out) const override;
};

// Fills an output of a given count from one operand or from two. The caller sets the
// operands an operation uses; the output's count must not exceed their sources' counts.
class MqDerivedCurveEvaluator {
 public:
  using Operand = std::shared_ptr<MqAbstractDerivedCurveEvaluator>;

  MqDerivedCurveEvaluator() = default;
  MqDerivedCurveEvaluator(Operand first, Operand second);
  virtual ~MqDerivedCurveEvaluator();

  void SetFirst(Operand first) { m_first = std::move(first); }
  void SetSecond(Operand second) { m_second = std::move(second); }
  const Operand& GetFirst() const { return m_first; }
  const Operand& GetSecond() const { return m_second; }

  void EvaluateSingle(KxFloatArray& out) const;
  void EvaluateDifference(KxFloatArray& out) const;
  void EvaluateProduct(KxFloatArray& out) const;
  void EvaluateQuotient(KxFloatArray& out) const;

 private:
  // out[i] = combine(first(i), second(i)) block by block (without a second operand the
  // first alone), through two buffers on the stack.
  template <class Combine>
  void Evaluate(KxFloatArray& out, bool binary, Combine combine) const;

  Operand m_first;
  Operand m_second;
};
