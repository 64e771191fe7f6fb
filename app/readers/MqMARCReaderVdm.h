// The MARC reader over the FE kit: the reader that MARC post files open with while the
// legacy MARC reader switch is off. It exists here with its construction only; until the
// kit-based readers are in place every file slot answers 2002 (not implemented).
#ifndef MQMARCREADERVDM_H
#define MQMARCREADERVDM_H

#include "KxFEMReader.h"  // base class

class MqMARCReaderVdm : public KxFEMReader {
 public:
  MqMARCReaderVdm();
  ~MqMARCReaderVdm() override;

  KxFEMReader* CreateInstance() override;
};

#endif
