#pragma once
// Which settings one view copies from another: fourteen switches, all on when made. The
// view, the copy dialog and the "view copysettings" command pass the record by value.

class MqCopyViewItems {
 public:
  MqCopyViewItems() { SetAll(true); }
  void SetAll(bool on)
  {
    m_bViewSettings = m_bNavigation = m_bAnimation = m_bCaseSettings = on;
    m_bResultSelection = m_bResultSettings = m_bSetAttributes = m_bPartAttributes = on;
    m_bCutplanePlacement = m_bCutplaneSettings = m_bIsoSurfaces = m_bIsoVolumes = on;
    m_bParticleTraces = m_bAnnotations = on;
  }
  // The switches in record order (0 view settings .. 13 annotations); null outside.
  bool* GetItem(int index);

  bool m_bViewSettings;
  bool m_bNavigation;
  bool m_bAnimation;
  bool m_bCaseSettings;
  bool m_bResultSelection;
  bool m_bResultSettings;
  bool m_bSetAttributes;
  bool m_bPartAttributes;
  bool m_bCutplanePlacement;
  bool m_bCutplaneSettings;
  bool m_bIsoSurfaces;
  bool m_bIsoVolumes;
  bool m_bParticleTraces;
  bool m_bAnnotations;
};

// The number of switches of the record.
constexpr int kMqNumCopyViewItems = 14;

// The switches as last chosen in the copy dialog ("CopyViewItems/..." settings; a missing
// key keeps the switch on), and their storing.
void MqReadCopyViewItems(MqCopyViewItems* items);
void MqWriteCopyViewItems(MqCopyViewItems items);
