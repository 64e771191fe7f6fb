#include "MqDerivedCurveEvaluator.h"

#include <algorithm>
#include <cassert>
#include <limits>

#include "KxArray.h"

MqAbstractDerivedCurveEvaluator::~MqAbstractDerivedCurveEvaluator() = default;

void MqAbstractDerivedCurveEvaluator::AddSource(const KxFloatArray* values, float weight)
{
  m_sources.push_back(
      {values ? values->GetData() : nullptr, values ? values->GetCount() : 0, weight});
}

int MqAbstractDerivedCurveEvaluator::GetMinSourceCount() const
{
  if (m_sources.empty()) return 0;
  int n = m_sources.front().count;
  for (const Source& source : m_sources) n = std::min(n, source.count);
  return n;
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

void MqDerivedCurveEvaluator::EvaluateSingle(KxFloatArray& out) const
{
  float* data = out.GetData();
  for (int i = 0; i < out.GetCount(); i++) data[i] = m_first->GetValue(i);
}

void MqDerivedCurveEvaluator::EvaluateDifference(KxFloatArray& out) const
{
  float* data = out.GetData();
  for (int i = 0; i < out.GetCount(); i++) {
    const float a = m_first->GetValue(i);
    data[i] = a - m_second->GetValue(i);
  }
}

void MqDerivedCurveEvaluator::EvaluateProduct(KxFloatArray& out) const
{
  float* data = out.GetData();
  for (int i = 0; i < out.GetCount(); i++) {
    const float a = m_first->GetValue(i);
    data[i] = a * m_second->GetValue(i);
  }
}

void MqDerivedCurveEvaluator::EvaluateQuotient(KxFloatArray& out) const
{
  float* data = out.GetData();
  for (int i = 0; i < out.GetCount(); i++) {
    const float a = m_first->GetValue(i);
    data[i] = a / m_second->GetValue(i);
  }
}
