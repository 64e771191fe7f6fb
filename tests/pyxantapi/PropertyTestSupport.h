#pragma once
// Helpers of the property, catalogue and XML tests: a readable form of library text for
// the expectations, and a reference-counted object that reports its deletion.
#include <string>

#include "KxObject.h"
#include "KxString.h"

// Unit by unit into bytes: the texts compared are ASCII.
inline std::string Narrow(const KxString& s)
{
  std::string out;
  for (int i = 0; i < s.GetLength(); ++i) out += static_cast<char>(s[i]);
  return out;
}

// Counts its deletion, so tests can see references being released.
class Counted : public KxRefCountClass {
 public:
  explicit Counted(int* deleted) : m_deleted(deleted) {}

 protected:
  ~Counted() override { ++*m_deleted; }

 private:
  int* m_deleted;
};
