// Writes a list of 3D points as an IGES file in the fixed 80-column ASCII form: one Point
// entity (type 116) per point, with the Start, Global, Directory Entry, Parameter Data
// and Terminate sections. Every line is 80 characters and a line feed (the last line has
// none): data in columns 1-72, the section letter in 73, the line's sequence number in
// 74-80. Counts above 4999999 points do not fit the sequence columns.
#ifndef MQEXPORTIGES_H
#define MQEXPORTIGES_H

#include "KxArray.h"   // the points
#include "KxString.h"  // the file name

class KxVector;

class MqExportIGES {
 public:
  MqExportIGES();
  virtual ~MqExportIGES();

  void SetFileName(const KxString& name) { m_sFileName = name; }
  void SetPoints(const KxVectorArray& points);
  // Creates or empties the file, then writes the sections. False when the file cannot
  // be opened, the name is blank, there are no points or the Start and Global lines are
  // not 405 characters (the file is then left empty), or when writing or closing fails.
  // Records no error; `why`, when given, says why the file could not be written.
  bool Write(KxString* why = nullptr);
  // The Start line and the four Global lines with their line feeds; false for a null
  // out, a blank file name or a text of another length than 405.
  bool GetStartAndGlobal(KxString* out) const;
  // Two Directory Entry lines per point, then one Parameter Data line per point; false
  // without points.
  bool GetDirectoryAndParameters(KxString* out) const;
  // The Terminate line with the section counts; false without points.
  bool GetTerminate(KxString* out) const;

  // "nH" + text + "," padded with blanks to `width`; a text that does not fit is cut to
  // the longest head whose field leaves the last column blank.
  static KxString MakeHollerith(const KxString& text, int width);
  // "13HYYMMDD.HHMMSS," of the local time.
  static KxString MakeDate();
  // The two Directory Entry lines of entity `entity` (from 1), each with its line feed.
  static KxString MakeDirectoryEntry(int entity, int colour);
  // The Parameter Data line of entity `entity` with its line feed.
  static KxString MakeParameterEntry(int entity, const KxVector& point);

 private:
  KxString m_sFileName;
  KxVectorArray m_avPoints;
};

#endif
