// The beam cross-sections of one element block, with which beams are drawn as solid
// profiles. Owned by the element block (deleted with it); filled by the model readers.
#ifndef KXELEMENTEXPANSIONMANAGER_H
#define KXELEMENTEXPANSIONMANAGER_H

class KxElementExpansionManager {
 public:
  // eccentricitiesPerElement is fixed for the manager's lifetime (3 from KxF files).
  explicit KxElementExpansionManager(int eccentricitiesPerElement);
  ~KxElementExpansionManager();
  KxElementExpansionManager(const KxElementExpansionManager&) = delete;
  KxElementExpansionManager& operator=(const KxElementExpansionManager&) = delete;

  int GetNumEccentricitiesPerElement() const { return m_iEccentricitiesPerElement; }

 private:
  int m_iEccentricitiesPerElement;
};

#endif
