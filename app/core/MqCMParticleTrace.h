#pragma once
// The "particletrace" commands: new (a single-point or box trace), delete, and the export
// of the traces of the active view's current frame as text.
#include "MqCommandModule.h"  // base class

class KxString;

class MqCMParticleTrace : public MqCommandModule {
 public:
  MqCMParticleTrace();
  ~MqCMParticleTrace() override;

  // The kind a typed word names: the translations of "Basic" and "Single" 1, "Rectangle"
  // 2, "Box" 4, compared without case; any other word, or none, 1.
  static int KindOfWord(const KxString& word);
  // The word names a kind of trace (any other word gives the basic kind above).
  static bool IsKindWord(const KxString& word);
  // The display name of a kind: "Single", "Rectangle", "Box", else "Unknown", translated.
  static KxString KindName(int kind);

  // A new trace of the kind (1 or 4; 2 is refused) named by the text (blank: the kind's
  // name), made unique in its class and selected alone.
  int New(const KxString& name, int kind);
  // The first trace matching the name leaves the case with its library traces.
  int Delete(const KxString& name, bool bestMatch);
  // Every trace of the current frame as "#TRACE n" followed by its points.
  int ExportData(const KxString& fileName);
};
