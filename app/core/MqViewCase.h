#pragma once
// The application's frame set: a case of a database shown in views, with its own name,
// title and object classes.
#include "KxFrameSet.h"  // base class
#include "KxIntPair.h"   // the frozen node's part reference
#include "KxString.h"

class KxIntArray;
class KxSelectionManager;
class MqViewCaseOCManager;

class MqViewCase : public KxFrameSet {
 public:
  explicit MqViewCase(int id = -1);
  // A usable case or null (as KxFrameSet::Create); the caller holds no reference yet.
  static MqViewCase* Create(int id = -1);

  const KxString& GetName() const { return m_sName; }
  void SetName(const KxString& name) { m_sName = name; }
  // -1 while the case shows no database.
  int GetDatabaseID() const { return m_iDatabaseID; }
  // The frame generator takes the database, all its FEM models, its first state and its
  // first displacement result; false when the database is unknown or has no state.
  bool SetDatabase(int databaseID);
  // After the database's metadata changed: the frame generator takes all its FEM models
  // and keeps only the states and results it still has. False without a database.
  bool UpdateFromDatabase();
  // The case shows no database any more: the generator lists nothing, the frames go.
  void DetachDatabase();
  // "%s  [%s]": the name and the database's name (empty brackets without one).
  KxString GetTitle() const;

  // Display flags. Each setter pushes its value into the library objects it governs.
  bool GetShowScalarMinMax() const { return m_bShowScalarMinMax; }
  void SetShowScalarMinMax(bool on);
  bool GetShowScalarMinMaxFromVisibleItems() const { return m_bShowScalarMinMaxFromVisibleItems; }
  void SetShowScalarMinMaxFromVisibleItems(bool on);
  bool GetShowLabelResults() const { return m_bShowLabelResults; }
  // The selection labels show results (label mode 4) or only the item (1).
  void SetShowLabelResults(bool on);
  bool GetShowNodeAvgResults() const { return m_bShowNodeAvgResults; }
  void SetShowNodeAvgResults(bool on);
  bool GetShowSetColors() const { return m_bShowSetColors; }
  void SetShowSetColors(bool on);
  bool GetOutOfRangeUndefined() const { return m_bShowOutOfRangeResultsAsGray; }
  // Result legends draw values outside their range in their undefined colour, or in the
  // colours of their end levels.
  void SetOutOfRangeUndefined(bool on);
  bool GetShowSensors() const { return m_bShowSensors; }
  void SetShowSensors(bool on) { m_bShowSensors = on; }
  bool GetColorContoursByScalar() const { return m_bColorContoursByScalar; }
  void SetColorContoursByScalar(bool on);
  bool GetAnnotateContourLines() const { return m_bAnnotateContourLines; }
  void SetAnnotateContourLines(bool on);
  bool GetAutoApplyResultSelection() const { return m_bAutoApplyResultSelection; }
  void SetAutoApplyResultSelection(bool on) { m_bAutoApplyResultSelection = on; }

  // Selections. CopySelection replaces the case's selection by the source's (kind, flags
  // and items); false as soon as an item is refused. CopySelectionsFrom copies from the
  // case with that ID; on a failed copy the own selection is left empty.
  bool CopySelection(const KxSelectionManager& source);
  bool CopySelectionsFrom(int caseID);
  // The IDs of the other cases whose selection is not empty.
  bool GetCasesWithSelection(KxIntArray* ids) const;

  // The frozen node keeps its undeformed place: every part of every frame is moved by the
  // node's displacement. A negative geometry or part ID or node index, or an index beyond
  // the part's nodes, forgets the node and answers false (the parts keep their matrices).
  bool FreezeNode(const KxIntQuad& partRef, int nodeIndex);
  // Every part's transformation becomes the identity; nothing without a frozen node.
  void UnfreezeNode();
  bool IsNodeFrozen() const;
  bool IsFrozenNode(const KxIntQuad& partRef, int nodeIndex) const;
  bool GetFrozenNode(KxIntQuad* partRef, int* nodeIndex) const;

  KxString GetRepositorySituation() const { return m_sRepositorySituation; }
  void SetRepositorySituation(const KxString& situation) { m_sRepositorySituation = situation; }

  // The case's object classes; null when they could not be made.
  MqViewCaseOCManager* GetOCManager() const { return m_pOCManager; }

 protected:
  ~MqViewCase() override;
  // After a new display model: the base, then the case's object classes follow it.
  bool OnModelChanged() override;
  // The base reset, then the case's object classes drop their objects.
  void Reset() override;

 private:
  // Fringe type and contour mapping of every part from the node-average and set-colour
  // flags.
  void UpdateFringeAndContourModes();

 private:
  KxString m_sName;
  int m_iDatabaseID = -1;
  MqViewCaseOCManager* m_pOCManager = nullptr;
  bool m_bShowScalarMinMax = false;
  bool m_bShowScalarMinMaxFromVisibleItems = false;
  bool m_bShowLabelResults = true;
  bool m_bShowNodeAvgResults = false;
  bool m_bShowSetColors = false;
  bool m_bShowOutOfRangeResultsAsGray = true;
  bool m_bShowSensors = true;
  bool m_bColorContoursByScalar = true;
  bool m_bAnnotateContourLines = false;
  bool m_bAutoApplyResultSelection = true;
  KxIntQuad m_frozenPart;
  int m_iFrozenNodeIndex = -1;
  KxString m_sRepositorySituation;
};
