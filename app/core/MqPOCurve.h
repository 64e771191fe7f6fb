#pragma once
// The property sheet of one curve of a 2D plot: its kind (the class sub-type), where its
// points come from (a database and its load case and states, a picked item and results,
// a path through selected items, a 2D series of a KxF file, a cut plane), its appearance
// in the plot window (through the key of its curve there) and its points. The curve
// belongs to one plot and is an object of that plot's curve class.
#include <vector>

#include "KxArray.h"
#include "KxIntPair.h"           // the item and the results are held by value
#include "KxSelection.h"         // the path items are held by value
#include "MqPropertiesObject.h"  // base class

class KxDataInterface;
class KxDatabase;
class KxFrameSet;
class KxSelectionManager;
class KxSurfacePath;
class MqPOPlot;
class MqPropValDynamicEnum;
class MqPropValItemSpec;
class TiXmlNode;

class MqPOCurve : public MqPropertiesObject {
 public:
  // Kind 2 history, 4 cross, 8 length plot, 16 KxF plot, 32 cut-plane area, 64 history
  // over all load cases, 128 data curve.
  explicit MqPOCurve(int kind);
  ~MqPOCurve() override;

  // Without a project, plot manager or plot window nothing is applied (false).
  bool ApplyValue(int index, int* errorFlags, int* updateFlags) override;
  // A property of another kind is left alone (true, unchanged).
  bool ReadValue(int index, int* flags) override;
  // The item switch enables the result values.
  void OnValueChanged(MqPropVal* value) override;
  // Computes the points from the settings when they are out of date (and updates are not
  // blocked), then shows them in the window. False when a needed object is missing or a
  // read failed (reported).
  virtual bool UpdateCurveData();

  int GetKind() const { return GetClassSubType(); }
  MqPOPlot* GetPlot() const { return m_pPlot; }
  void SetPlot(MqPOPlot* plot) { m_pPlot = plot; }
  int GetQwtKey() const { return m_iQwtKey; }
  void SetQwtKey(int key) { m_iQwtKey = key; }
  // The title and the object name.
  void SetCurveName(const KxString& name);
  const KxString& GetTitle() const { return m_sTitle; }

  const KxFloatArray& GetX() const { return m_afX; }
  const KxFloatArray& GetY() const { return m_afY; }
  // Copies both arrays; false with the points unchanged when memory runs out.
  bool SetData(const KxFloatArray& x, const KxFloatArray& y);
  void SetDirty() { m_bDirty = true; }
  bool IsDirty() const { return m_bDirty; }
  void SetUpdateBlocked(bool blocked) { m_bUpdateBlocked = blocked; }
  // The load case and the states the curve runs over (as a saved workspace gives them).
  void SetStates(int loadCaseID, const KxIntArray& stateIDs);
  const KxIntArray& GetStateIDs() const { return m_aiStateIDs; }
  int GetLoadCaseID() const { return m_iLoadCaseID; }

  int GetSourceID() const { return m_iSourceID; }
  void SetSourceID(int id);
  int GetViewCaseID() const { return m_iViewCaseID; }
  void SetViewCaseID(int id) { m_iViewCaseID = id; }
  const KxIntCoord2D& GetXResult() const { return m_XResult; }
  const KxIntCoord2D& GetYResult() const { return m_YResult; }
  KxDatabase* GetSourceDatabase() const;
  KxDataInterface* GetSourceInterface() const;
  KxFrameSet* GetViewCase() const;

  // The source, load case, states and view case from the case, unless it shows no state
  // or the curve reads a KxF file.
  void InitFromViewCase(KxFrameSet* viewCase);
  // The picked item of the value, resolved in the active view's current frame; type 0
  // clears it. A change of item type makes both results undefined. False when the item
  // cannot be found.
  bool SetItemFromValue(MqPropValItemSpec* value);
  // The length plot's path from the selected items, in selection order. Path errors
  // 97004 to 97006 are reported.
  void SetupLengthPlotFromSelection(KxFrameSet* viewCase, KxSelectionManager* selection);
  // The path again from the stored items (after a workspace was opened).
  bool SetupLengthPathFromItems();
  const std::vector<KxSelectItem>& GetPathItems() const { return m_aPathItems; }
  KxSurfacePath* GetSurfacePath() const { return m_pSurfacePath; }
  // The display cut planes of every frame of the active view case computed again.
  void RegenerateCutPlanes();
  // A KxF plot curve whose database reads a KxF or KxFx file makes the reader read the file
  // again; then the points are computed. False when the file cannot be read again.
  bool Reload();

  // The 2D series blocks of the source as items (ID = block index); false without an
  // interface or when the items cannot be made.
  bool BuildKxFBlockList(MqPropValDynamicEnum* value);
  // The x (368) or y (369) series names of the chosen block as items.
  bool BuildKxFResultList(int propertyID, MqPropValDynamicEnum* value);
  bool HasMultipleKxFSeries() const;

  // The length plot's path items below the curve's workspace element, and back.
  bool SaveLengthPlotSpec(TiXmlNode* parent) const;
  bool LoadLengthPlotSpec(TiXmlNode* parent);

  bool ComputeLengthPlot();
  bool ComputeKxFPlotCurve();
  bool ComputeCutplaneAreaCurve();
  // The curve title, with the minimum, maximum and average line when one is asked for,
  // as the window's title of the curve.
  void UpdateLegendText();
  // The text the legend shows.
  KxString GetLegendText() const;
  // The axis titles the curve proposes; nothing without the source database.
  void GetAxisTitles(KxString& xTitle, KxString& yTitle) const;
  void GetXAxisName(KxString& text) const;

 private:
  // The history, cross and all-load-case curves: one query over all states (two when the
  // results lie in different sections).
  bool ComputeItemCurve();
  bool IsItemValid() const;
  // The window shows the points (equal counts).
  bool ShowPoints();
  // Both arrays emptied.
  void ClearPoints();
  // The states of the load case in metadata order (only the first for a length plot).
  void TakeLoadCaseStates();

  bool m_bSourceChanged = true;
  int m_iQwtKey = -1;
  KxFloatArray m_afX;
  KxFloatArray m_afY;
  MqPOPlot* m_pPlot = nullptr;  // not owned
  int m_iSourceID = -1;
  int m_iViewCaseID = -1;
  KxIntCoord2D m_XResult{-1, -1};
  KxIntCoord2D m_YResult{-1, -1};
  int m_iKxFBlock = -1;
  int m_iLoadCaseID = -1;
  KxIntArray m_aiStateIDs;
  int m_iItemType = 0;
  KxPartItem m_Item;
  std::vector<KxSelectItem> m_aPathItems;
  int m_iPathItemType = -1;
  KxSurfacePath* m_pSurfacePath;  // owned
  bool m_bDirty = true;
  bool m_bUpdateBlocked = false;
  int m_iCutPlaneID = -1;
  int m_iCutPlaneAxis = 0;
  KxString m_sTitle = u"";
  bool m_bShowMinMax = false;
  bool m_bShowAverage = false;
};
