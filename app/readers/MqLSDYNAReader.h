// The kit reader of LS-DYNA state databases (d3plot files): the generic kit reader opened
// with the kit library of type 7, whose displacements come from the nodes' coordinates.
// Its prototype makes the direct MqDynaReader instead while the process-wide legacy
// switch is on.
#ifndef MQLSDYNAREADER_H
#define MQLSDYNAREADER_H

#include "MqVdmReader.h"  // base class

class MqLSDYNAReader : public MqVdmReader {
 public:
  MqLSDYNAReader();
  ~MqLSDYNAReader() override;

  // A new MqDynaReader while the legacy switch is on, else a new MqLSDYNAReader; null
  // when it cannot be allocated.
  KxFEMReader* CreateInstance() override;
  // IsInterfaceFile of the first file.
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  // Opens the first file with the kit's d3plot library, then describes it.
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  // The model is split into parts by material number ("MID.E").
  bool GetElementPropertyInfo(KxFRList<KxFRElementProperty>& properties) override;
  bool GetElementProperties(KxFRElementGroup& group) override;
  // The state's node coordinates as absolute positions; 1006 when the state has none.
  bool GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                        KxProgress* progress) override;
  // One byte per value of the requested result: 1 (shown) where the value is zero, 0
  // (hidden) where the solver marked the element deleted.
  bool GetVisibility(const KxFRResultSpec& spec, KxFRVisibilityData& data,
                     KxProgress* progress) override;
  // A d3plot head file (MqDynaAccess::IsHeadFile).
  virtual bool IsInterfaceFile(KxString fileName);

  // The legacy switch, off at program start; read at every CreateInstance.
  static void SetUseLegacyReader(bool on);
  static bool GetUseLegacyReader();

 protected:
  void* m_pLibrary = nullptr;  // the kit library, owned
};

#endif
