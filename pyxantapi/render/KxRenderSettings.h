// The rendering settings of a view that drawing code reads. Only the switches the
// drawing of face sets needs so far.
#ifndef KXRENDERSETTINGS_H
#define KXRENDERSETTINGS_H

#include "KxObject.h"  // base class

class KxRenderSettings : public KxObject {
 public:
  KxRenderSettings();

  // On: packed normals go to GL as bytes (fastest, but some drivers show artefacts);
  // off: each byte is sent as a float (b / 127). Property KX_PB_VS_RS_BYTE_NORMALS.
  void SetByteNormals(bool on) { m_bByteNormals = on; }
  bool GetByteNormals() const { return m_bByteNormals; }

 private:
  bool m_bByteNormals = true;
};

#endif
