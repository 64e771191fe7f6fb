/*
 * Folds the weighted values of several curves into one value per point, and joins one or two such
 * folds into an output curve. Sources are added first; the fold then exists twice, for a single
 * point and for a block of points, and both must give the same value, so a change to one belongs
 * in the other. The evaluator of operands sits on top: it walks the output in blocks, has its
 * operands fill them and combines the results point by point.
 */
#include "MqDerivedCurveEvaluator.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "KxArray.h"

MqAbstractDerivedCurveEvaluator::~MqAbstractDerivedCurveEvaluator() = default;

void MqAbstractDerivedCurveEvaluator::AddSource(const KxFloatArray* values, float weight)
{
  // The pointer and the count are taken now, so an array that is resized afterwards leaves this
  // entry stale. A null array becomes a source of 0 values, which brings GetMinSourceCount() down
  // to 0.
  m_sources.push_back(
      {values ? values->GetData() : nullptr, values ? values->GetCount() : 0, weight});
}

int MqAbstractDerivedCurveEvaluator::GetMinSourceCount() const
{
  if (m_sources.empty()) return 0;
  int n = m_sources.front().count;
  // With counts of 100, 80 and 90 the result is 80: points 0 to 79 exist in every source.
  for (const Source& source : m_sources) n = std::min(n, source.count);
  return n;
}

void MqAbstractDerivedCurveEvaluator::GetValues(int first, int count, float* out) const
{
  // The plain form costs a virtual call per point; the classes below replace it with DerivedBlock.
  for (int i = 0; i < count; i++) out[i] = GetValue(first + i);
}

namespace {
// The block of every source in turn, in the order they were added, so that each point
// sees its terms in the same order as GetValue.
template <class Sources, class Step>
void DerivedBlock(const Sources& sources, int first, int count, float* out, float start, Step step)
{
  // The start value is also the result when there are no sources.
  for (int i = 0; i < count; i++) out[i] = start;
  // Four sources per pass over the block: each point still takes its terms in order.
  size_t k = 0;
  // With 10 sources this loop takes 0 to 3 and 4 to 7, and the loop after it takes 8 and 9 one at
  // a time.
  for (; k + 4 <= sources.size(); k += 4) {
    const float* v[4];
    float w[4];
    for (int j = 0; j < 4; j++) {
      assert(first >= 0 && first + count <= sources[k + j].count);
      v[j] = sources[k + j].values + first;
      w[j] = sources[k + j].weight;
    }
    for (int i = 0; i < count; i++) {
      // The four steps stay in sequence because float addition is not associative: adding the
      // terms in pairs could round differently from GetValue.
      float value = out[i];
      value = step(value, v[0][i] * w[0]);
      value = step(value, v[1][i] * w[1]);
      value = step(value, v[2][i] * w[2]);
      value = step(value, v[3][i] * w[3]);
      out[i] = value;
    }
  }
  for (; k < sources.size(); k++) {
    assert(first >= 0 && first + count <= sources[k].count);
    const float* values = sources[k].values + first;
    const float weight = sources[k].weight;
    for (int i = 0; i < count; i++) out[i] = step(out[i], values[i] * weight);
  }
}
}  // namespace

void MqDerivedCurveEvaluatorSum::GetValues(int first, int count, float* out) const
{
  DerivedBlock(m_sources, first, count, out, 0.0f,
               [](float sum, float term) { return sum + term; });
}

void MqDerivedCurveEvaluatorAverage::GetValues(int first, int count, float* out) const
{
  DerivedBlock(m_sources, first, count, out, 0.0f,
               [](float sum, float term) { return sum + term; });
  // The divisor is the number of sources, not the sum of the weights: values 2 and 4 with weights
  // 1 and 0.5 give (2 + 2) / 2 = 2.
  const float n = float(m_sources.size());
  for (int i = 0; i < count; i++) out[i] = out[i] / n;
}

void MqDerivedCurveEvaluatorMinimum::GetValues(int first, int count, float* out) const
{
  DerivedBlock(m_sources, first, count, out, std::numeric_limits<float>::max(),
               [](float value, float term) { return term < value ? term : value; });
}

void MqDerivedCurveEvaluatorMaximum::GetValues(int first, int count, float* out) const
{
  // lowest() is the most negative float. min() would be the smallest positive normal one and would
  // win over every negative term.
  DerivedBlock(m_sources, first, count, out, std::numeric_limits<float>::lowest(),
               [](float value, float term) { return term > value ? term : value; });
}

float MqDerivedCurveEvaluatorSum::GetValue(int index) const
{
  float sum = 0.0f;
  for (const Source& source : m_sources) {
    assert(index >= 0 && index < source.count);
    sum += source.values[index] * source.weight;
  }
  return sum;
}

float MqDerivedCurveEvaluatorAverage::GetValue(int index) const
{
  float sum = 0.0f;
  for (const Source& source : m_sources) {
    assert(index >= 0 && index < source.count);
    sum += source.values[index] * source.weight;
  }
  // Without sources 0 / 0: not a number, as an average of nothing should read.
  return sum / float(m_sources.size());
}

float MqDerivedCurveEvaluatorMinimum::GetValue(int index) const
{
  float value = std::numeric_limits<float>::max();
  for (const Source& source : m_sources) {
    assert(index >= 0 && index < source.count);
    const float term = source.values[index] * source.weight;
    if (term < value) value = term;
  }
  return value;
}

float MqDerivedCurveEvaluatorMaximum::GetValue(int index) const
{
  float value = std::numeric_limits<float>::lowest();
  for (const Source& source : m_sources) {
    assert(index >= 0 && index < source.count);
    const float term = source.values[index] * source.weight;
    if (term > value) value = term;
  }
  return value;
}

MqDerivedCurveEvaluator::MqDerivedCurveEvaluator(Operand first, Operand second)
    : m_first(std::move(first)), m_second(std::move(second))
{}

MqDerivedCurveEvaluator::~MqDerivedCurveEvaluator() = default;

// The flag decides how many operands are read, not whether a second one is set, and those operands
// must not be null. The output keeps the count it came with.
template <class Combine>
void MqDerivedCurveEvaluator::Evaluate(KxFloatArray& out, bool binary, Combine combine) const
{
  constexpr int kBlock = 512;
  float a[kBlock], b[kBlock];
  float* data = out.GetData();
  const int n = out.GetCount();
  for (int first = 0; first < n; first += kBlock) {
    // An output of 1200 points is done in blocks of 512, 512 and 176.
    const int count = std::min(kBlock, n - first);
    if (!binary) {
      // A single operand writes straight into the output and `combine` is not called. The output
      // must therefore not be one of the operand's own source arrays, since DerivedBlock stores
      // the start value there before it reads a source.
      m_first->GetValues(first, count, data + first);
      continue;
    }
    m_first->GetValues(first, count, a);
    m_second->GetValues(first, count, b);
    for (int i = 0; i < count; i++) data[first + i] = combine(a[i], b[i]);
  }
}

void MqDerivedCurveEvaluator::EvaluateSingle(KxFloatArray& out) const
{
  Evaluate(out, false, [](float a, float) { return a; });  // the first operand alone
}

void MqDerivedCurveEvaluator::EvaluateDifference(KxFloatArray& out) const
{
  Evaluate(out, true, [](float a, float b) { return a - b; });
}

void MqDerivedCurveEvaluator::EvaluateProduct(KxFloatArray& out) const
{
  Evaluate(out, true, [](float a, float b) { return a * b; });
}

void MqDerivedCurveEvaluator::EvaluateQuotient(KxFloatArray& out) const
{
  // No guard for zero: the quotient follows floating-point rules.
  Evaluate(out, true, [](float a, float b) { return a / b; });
}
