// Switches the library's TBB use for one scope and restores it afterwards, so that a test
// comparing the sequential and the parallel path leaves the switch as it found it.
#ifndef TBBTESTSUPPORT_H
#define TBBTESTSUPPORT_H

#include "KxAPISwitches.h"

class ScopedUseTBB {
 public:
  explicit ScopedUseTBB(bool on) : m_old(KxAPIGetUseTBB()) { KxAPISetUseTBB(on); }
  ~ScopedUseTBB() { KxAPISetUseTBB(m_old); }
  ScopedUseTBB(const ScopedUseTBB&) = delete;
  ScopedUseTBB& operator=(const ScopedUseTBB&) = delete;

 private:
  bool m_old;
};

#endif
