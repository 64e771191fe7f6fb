#pragma once
// The application's frame set: a case of a database shown in views, with its own name,
// title and object classes.
#include "KxFrameSet.h"            // base class
#include "KxIntPair.h"             // the frozen node's part reference
#include "KxMeasureDraw.h"         // the measure styles are held by value
#include "MqTensorGlyphDisplay.h"  // the glyphs are held by value
#include "KxString.h"

#include <vector>

class KxDataFEMPart;
class KxDataPartScalarResult;
class KxDataResultInfo;
class KxDatabase;
class KxDatabaseMetaData;
class KxDisplayCutPlane;
class KxSelectItem;
class KxSelectionManager;
class KxVector;
class KxPart;
class MqSensorGroupList;
class MqView;
class MqViewCaseOCManager;

// The results and states of a database by kind, ID and name (with the place among those
// of the same name): a file written over in place may number them anew.
struct MqResultNames {
  struct Entry {
    int kind;  // 0 scalar, 1 vector, 2 displacement, 3 state
    int id;
    KxString name;
    bool group;
    int place;
  };
  std::vector<Entry> entries;
};

class MqViewCase : public KxFrameSet {
 public:
  explicit MqViewCase(int id = -1);
  // A usable case or null (as KxFrameSet::Create); the caller holds no reference yet.
  static MqViewCase* Create(int id = -1);

  const KxString& GetName() const { return m_sName; }
  void SetName(const KxString& name) { m_sName = name; }
  // -1 while the case shows no database.
  int GetDatabaseID() const { return m_iDatabaseID; }
  // The frame generator takes the database, all its FEM models, its first state that is
  // no group entry (-1 when there is none), its first displacement to load by default
  // that the state holds, and its first visibility and transformation results; the
  // current result section becomes the first one. False when the database is unknown.
  // Building the frames is the caller's.
  bool SetDatabase(int databaseID);

  // ---- the pending result selection, handed to the frame generator in one step
  // Each setter answers whether anything changed. A null list (a negative ID) empties.
  bool SetFringeScalarID(int id) { return Change(m_iFringeScalarID, id); }
  bool SetContourScalarID(int id) { return Change(m_iContourScalarID, id); }
  bool SetDisplacementID(int id) { return Change(m_iDisplacementID, id); }
  int GetFringeScalarID() const { return m_iFringeScalarID; }
  int GetContourScalarID() const { return m_iContourScalarID; }
  int GetDisplacementID() const { return m_iDisplacementID; }
  bool SetSelectedStateIDs(const KxIntArray* ids);
  bool SetSelectedStateID(int id);
  bool SetSelectedVectorIDs(const KxIntArray* ids);
  bool SetSelectedVectorID(int id);
  // The member list; copied into `copy` when given.
  const KxIntArray& GetSelectedStateIDs(KxIntArray* copy = nullptr) const;
  const KxIntArray& GetSelectedVectorIDs(KxIntArray* copy = nullptr) const;
  int GetCurrentResultSectionID() const { return m_iCurrentResultSectionID; }
  bool SetAutoApplyResultSelection(bool on) { return Change(m_bAutoApplyResultSelection, on); }
  bool GetAutoApplyResultSelection() const { return m_bAutoApplyResultSelection; }
  // With `apply` the generator takes the pending selection (section-bound results
  // resolved for the current section); without, the pending selection is taken from the
  // generator. False when both already agree.
  bool SyncResultSelection(bool apply);
  void ResetResultSelection();
  // Drops the selected results that the selected states do not hold; true when one went.
  bool ValidateResultSelection();
  // (result ID, section) of kind 0 scalar, 1 vector, 2 displacement: a result without
  // sections gets section -1, one with the current section that section; otherwise the
  // pair becomes (-1, -1) and the answer is false. Unknown results stay as they are.
  bool ResolveResultSection(KxIntCoord2D& resultRef, int kind) const;
  // The parent of the first selected state's record; -1 without one.
  int GetCurrentStateGroupID() const;
  // Appends the states of the current group (with `currentGroupOnly` and a group), else
  // every state that is no group entry.
  void GetStateIDs(KxIntArray* ids, bool currentGroupOnly) const;
  // Texts of the selection for panels and messages.
  KxString GetSelectedResultsText() const;
  KxString GetCurrentSectionName() const;
  KxString GetResultSectionsText(int resultID, int kind) const;
  // Switches the current section and moves every result reference of the case and its
  // cut planes, iso-surfaces and particle traces to it; `list` gets one line per display
  // whose result the section lacks. False when the section is the current one.
  bool SetResultSection(int sectionID, KxString& list);
  // The first selected vector, else the database's first vector result, with the current
  // section resolved.
  KxIntCoord2D GetFirstVectorResultID() const;
  // After the database's metadata changed: the frame generator takes all its FEM models
  // and keeps only the states and results it still has. False without a database.
  bool UpdateFromDatabase();
  // The names of every result and state of a database, taken before its files are read
  // again.
  static MqResultNames GetResultNames(const KxDatabaseMetaData* meta);
  // After a reload of a file written over: each result and state the case shows (chosen
  // and applied) moves to the one of the same name the file holds now; one it no longer
  // holds goes, and a displacement or states gone become what a fresh open shows. True
  // when a choice changed.
  bool FollowResultNames(const MqResultNames& before);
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

  // Before a frame is drawn: the direct reader of the case's database (if any) draws
  // first. True.
  bool PreDrawFrame(KxDrawContext* context, KxView* view, int frameIndex, bool pass) override;
  // What the case draws over a frame, in order: clip planes on, the labels of selected
  // items on cut planes and iso items, the plot markers, the tensor glyphs, the
  // sensors, the direct reader's drawing, clip planes off, the dimensions of a parallel
  // view that shows them, the measurements. Nothing for a negative frame index. True.
  bool PostDrawFrame(KxDrawContext* context, KxView* view, int frameIndex, bool pass) override;

  // Result legends (type 0) get a description of their result: its name (cut to 32
  // characters and "..." beyond 35), "Sec: " and the section, "Unit: " and the unit, and
  // what uses it ("Frin", "Cont", "Cut", "Iso", "IsoVol", "Trace").
  void UpdateLegendDescription(KxColorLegend* legend);
  void UpdateLegendDescriptions();
  // Every colour legend that needs it is rebuilt, then the result legends' descriptions
  // follow what uses their results. Which legends show is decided when the case draws.
  void UpdateColorLegends();
  // The name of the object with the ID in the case's class of the type; "Object not
  // found" when there is none.
  KxString GetObjectName(int objectType, int id) const;
  // With exactly one iso-surface (iso-volume) object selected, the index of its item in
  // the manager; -1 otherwise.
  int GetSelectedIsoSurfaceIndex() const;
  int GetSelectedIsoVolumeIndex() const;
  void SetAnimationStateNames(const KxStringArray& names) { m_asAnimationStateNames = names; }
  const KxStringArray& GetAnimationStateNames() const { return m_asAnimationStateNames; }

  // The base dump, then the case's name.
  void Dump() override;
  // Library hooks: new legends, scalar, vector and part settings take the case's flags.
  void InitColorLegend(KxColorLegend* legend) override;
  bool InitScalarSettings(KxScalarSettings* settings) override;
  void InitVectorSettings(KxVectorSettings* settings) override;
  void InitPartAttributes(KxFrameSetPartAttributes* attributes) override;
  // The base, then the levels of the marking grid leave the part legend.
  bool UpdatePartLegend() override;
  // The base, then selected items on cut planes and iso items that no longer exist go,
  // and the parts are highlighted as their objects are selected.
  bool SetCurrentFrame(const KxAnimationFrame* animationFrame) override;
  // The base; a result legend with its own above or below colour switches the case's
  // out-of-range colouring off.
  bool ApplyAllPropertyGroups(KxPropertyGroupAPI* parent) override;

  // The case's sensor groups, drawn after its frames; null when they could not be made.
  MqSensorGroupList* GetSensorList() const { return m_pSensors; }
  // Every sensor file read again; `count` receives the number of groups.
  bool ReloadSensors(int* count);

  KxString GetRepositorySituation() const { return m_sRepositorySituation; }
  void SetRepositorySituation(const KxString& situation) { m_sRepositorySituation = situation; }

  // ---- texts shown by the case
  // The toolkit's translation in the context "MqViewCase".
  static KxString Translate(const char* text, const char* comment = nullptr);
  // The value in the view manager's value format ("%g" without one); the second form
  // adds " (interpolated)" when asked.
  static KxString FormatValue(float value);
  static KxString FormatValue(float value, bool interpolated);
  // Three values in the value format joined by ", ".
  static KxString FormatVector(const KxVector& vector);
  // The nice number (1, 2, 5 or 10 times a power of ten) at or above |x|, with x's sign;
  // 0 for |x| below 1e-30.
  static float NiceNumber(float x);
  // The selection's item type (1 node, 2 polygon, 4 element, 5 element node, 11 3D
  // coordinate) and its label prefix; the manager clears its items when the type changes.
  void SetSelectionMode(int type);
  // The case's database, or null.
  KxDatabase* GetDatabase() const;

  // ---- overlays drawn after the frame
  // With the selection pane's measure choice: the distance of each pair of selected items
  // (0-1, 2-3, ...) or the angle of each triple, drawn at the items, measured between
  // their undeformed places. False when nothing is to be measured.
  bool DrawMeasurements(KxDrawContext* context, int frameIndex);
  // The visible width and height of a parallel view in its lower right corner, and a scale
  // bar of a nice length beside it. False when the corner cannot be placed.
  bool DrawDimensions(KxDrawContext* context, KxView* view);
  // Selected items on cut planes, iso-surfaces and iso-volumes of the frame get a label
  // with their position and the values there.
  bool DrawIsoCutLabels(KxDrawContext* context, int frameIndex);
  // "Pos: x y z" in the draw context's formats, then the scalar and the vector at the
  // item where they are defined.
  KxString GetIsoCutLabelText(const KxSelectItem& item, KxDrawContext* context) const;
  // The values of a display part of a cut plane, iso-surface or iso-volume at a picked
  // item, interpolated over the picked polygon's nodes (undefined without a polygon);
  // false when the item lies on no such part.
  bool InterpolateAtPick(const KxSelectItem& item, float* scalar, KxVector* vector) const;
  // The time markers of the plots follow the frame's state: a plot window's marker the
  // time its first curve's X axis stands for, or the state's time. False without a
  // project.
  bool UpdatePlotMarkers(int frameIndex);
  // A pick in an annotation pick mode stored in the current annotation of the case's
  // annotation class: mode 7 the start of a distance, any other its end; modes 9, 10, 11
  // the start, centre and end of an angle (any other mode false). A hit on a cut plane or
  // iso item gives a point in space, one on a model part its node. True without a picked
  // item; otherwise whether the class applied the point.
  bool SetDistanceAnnotationPoint(const KxPickResult* pick, int mode);
  bool SetAngleAnnotationPoint(const KxPickResult* pick, int mode);
  // The path of every length-plot curve set up on this case for the frame's state, in the
  // curve's line colour, with its way points marked and its start in white. False without
  // a project or a draw context.
  bool DrawLengthPlotPaths(KxDrawContext* context, int frameIndex);
  KxDistanceDrawStyle& GetDistanceMeasureStyle() { return m_distanceStyle; }
  // The tensor glyphs drawn after the plot markers and before the sensors.
  MqTensorGlyphDisplay& GetTensorGlyphDisplay() { return m_tensorGlyphs; }
  KxAngleDrawStyle& GetAngleMeasureStyle() { return m_angleStyle; }
  // The time that a state's name carries for a plot whose X axis is titled "…pilot…" or
  // "…step…"; undefined (above 2.99e38) unless the case reads such names.
  float GetStateTimeFromName(const KxFrame* frame, const KxString& axisTitle) const;
  static float StateTimeFromName(const KxString& stateName, const KxString& axisTitle);
  // The sensor text that the reader of state names with times gives for the first
  // selected part; empty while the program has no such reader.
  KxString GetDevedPartSensorText() const;
  // Over the parts of a displayed cut plane: the polygon and node counts, the area, the
  // integral of the scalar (undefined once a polygon has an undefined node value) and
  // the mean of all its values (undefined ones count, as zero). True.
  static bool ComputeCutPlaneStatistics(const KxDisplayCutPlane* cutPlane, float* integral,
                                        float* area, float* average, int* polygons, int* nodes);

  // ---- information reports: rich text for the property pages, the selection pane and
  // the "info" commands, built anew from the current state on every call. Headings,
  // labels and messages pass through Translate; a report that cannot be made is one
  // message paragraph. Item indices from a selection are checked against the current
  // counts: an item that no longer fits is treated as missing.
  static KxString MakeTableStart();
  static KxString MakeHeading(const KxString& text);
  // The anchor is left out when blank.
  static KxString MakeTitle(const KxString& text, const KxString& anchor);
  // "Show details" on the right when offered, else "Hide details".
  static KxString MakeTitleWithDetailsLink(const KxString& text, bool offerDetails);
  // A grey label cell and the value cell; a blank link leaves the value plain, a colspan
  // of 0 or less leaves the span out.
  static KxString MakeLabelValueCells(const KxString& label, const KxString& value,
                                      const KxString& link, int colspan);
  static KxString MakeLabelIntCells(const KxString& label, int value);
  // "N/A" for an undefined value (any undefined component of a vector).
  static KxString MakeLabelFloatCells(const KxString& label, float value);
  static KxString MakeLabelVectorCells(const KxString& label, const KxVector& value);
  // "i of n".
  static KxString MakeLabelOfCells(const KxString& label, int i, int n);
  // A node or element link: the target is the label's item number ("#15") for a label
  // "3:#15" of an item without ID, else the label, followed by "$" and the part ID.
  static KxString MakeLink(const KxString& kind, const KxString& label, int partID);
  // The image tag of the element type's picture at the width (a percentage); empty when
  // the application's image registry holds no picture under the type's display name.
  static KxString MakeElementTypeImage(int elementType, int width);
  // The report text as the "info" commands print it: tags removed, trimmed.
  static KxString MakePlainText(const KxString& report);

  KxString MakeCaseReport() const;
  KxString MakeFrameStatisticsReport(const MqView* view) const;
  KxString MakePartReport(int partID, int modelID) const;
  KxString MakeCutPlaneReport(int id) const;
  KxString MakeIsoSurfaceReport(int id) const;
  KxString MakeIsoVolumeReport(int id) const;
  KxString MakeParticleTraceReport(int id) const;
  KxString MakeScalarReport(const KxIntCoord2D& resultRef) const;
  KxString MakeVectorReport(const KxIntCoord2D& resultRef) const;
  KxString MakeSetReport(int id) const;

  // One selected item in detail, several of one kind as a table (indices into the
  // selection manager's list).
  KxString MakeSelectionReport(const KxIntArray& indices, bool showDetails) const;
  KxString MakeNodeTable(const KxIntArray& indices, bool showDetails) const;
  KxString MakeElementTable(const KxIntArray& indices, bool showDetails) const;
  KxString MakeElementNodeTable(const KxIntArray& indices, bool showDetails) const;
  KxString MakeCoordinateTable(const KxIntArray& indices, bool showDetails) const;

  KxString MakeItemReport(int selectionType, const KxSelectItem* item, bool showDetails) const;
  KxString MakeNodeReport(const KxSelectItem* item, bool withTitle, bool details) const;
  KxString MakeElementReport(const KxSelectItem* item, bool withTitle, bool details) const;
  KxString MakeElementNodeReport(const KxSelectItem* item, bool withTitle, bool details) const;
  KxString MakePolygonReport(const KxSelectItem* item, bool details) const;
  KxString MakeCoordinateReport(const KxSelectItem* item, bool details) const;
  KxString MakeFeatureItemReport(const KxSelectItem* item, bool withTitle) const;
  // Empty for an item without element or a part without element data.
  KxString MakeElementNodesTable(const KxSelectItem* item, KxPart* part, KxDataFEMPart* femPart,
                                 KxDataPartScalarResult* values,
                                 KxDataResultInfo* description) const;
  // One line about the part under a picked node: its name, the current result's value and
  // the first vector result's vector there. False when the item holds no node or the part
  // has no name or element data.
  bool GetHoverText(const KxSelectItem& item, KxString& text) const;

  // The case's object classes; null when they could not be made.
  MqViewCaseOCManager* GetOCManager() const { return m_pOCManager; }

 protected:
  ~MqViewCase() override;
  // After a new display model: the base, then the case's object classes follow it.
  bool OnModelChanged() override;
  // The base reset, then the case's object classes drop their objects.
  void Reset() override;

 private:
  template <class T>
  static bool Change(T& member, T value)
  {
    if (member == value) return false;
    member = value;
    return true;
  }
  static bool ChangeList(KxIntArray& member, const KxIntArray* ids);
  // Fringe type and contour mapping of every part from the node-average and set-colour
  // flags.
  void UpdateFringeAndContourModes();

 private:
  KxString m_sName;
  int m_iDatabaseID = -1;
  MqViewCaseOCManager* m_pOCManager = nullptr;
  KxIntArray m_aiSelectedStateIDs;
  int m_iCurrentResultSectionID = -1;
  int m_iFringeScalarID = -1;
  int m_iContourScalarID = -1;
  int m_iDisplacementID = -1;
  KxIntArray m_aiSelectedVectorIDs;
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
  MqSensorGroupList* m_pSensors = nullptr;
  KxDistanceDrawStyle m_distanceStyle;
  KxAngleDrawStyle m_angleStyle;
  MqTensorGlyphDisplay m_tensorGlyphs;
  KxStringArray m_asAnimationStateNames;
};
