#pragma once
// Helpers of the property, catalogue and XML tests: a readable form of library text for
// the expectations, and a reference-counted object that reports its deletion.
#include <string>

#include "KxObject.h"
#include "KxString.h"
#include "pyxantapi/TextTestSupport.h"

// Counts its deletion, so tests can see references being released.
class Counted : public KxRefCountClass {
 public:
  explicit Counted(int* deleted) : m_deleted(deleted) {}

 protected:
  ~Counted() override { ++*m_deleted; }

 private:
  int* m_deleted;
};
