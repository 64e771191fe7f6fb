// Writes a list of 3D points as a minimal DXF file (ASCII drawing interchange form): a
// comment and an ENTITIES section, every entity on layer 0. Mode 0 writes one POINT per
// point, mode 1 one 3D polyline through the points that returns to the first one.
//
// Every POINT carries the same handle, 185: readers that insist on unique handles refuse
// the file, the point form is meant for importers that read locations only.
#ifndef MQEXPORTDXF_H
#define MQEXPORTDXF_H

#include "KxArray.h"   // the points
#include "KxString.h"  // the file name

class MqExportDXF {
 public:
  MqExportDXF();
  virtual ~MqExportDXF();

  void SetMode(int mode) { m_iMode = mode; }
  void SetFileName(const KxString& name) { m_sFileName = name; }
  void SetPoints(const KxVectorArray& points);
  // Creates or empties the file, then writes header, entities and end. False when the
  // file cannot be opened, the name is blank, there are no points, the mode is neither 0
  // nor 1 (the file is then left empty), or when writing or closing fails. Records no
  // error; `why`, when given, says why the file could not be written.
  bool Write(KxString* why = nullptr);
  // The comment and the start of the ENTITIES section; false for a null out or a blank
  // file name.
  bool GetHeader(KxString* out) const;
  // The entities of the mode; out is cleared first. False for a null out, no points or
  // an unknown mode.
  bool GetEntities(KxString* out) const;
  // "ENDSEC\n0\nEOF" without a line feed after EOF; false without points.
  bool GetEnd(KxString* out) const;

  // The web address named in the header comment.
  static const char16_t* GetMakerWebAddress();

 private:
  KxString m_sFileName;
  int m_iMode = 0;
  KxVectorArray m_avPoints;
};

#endif
