#pragma once
// The two 2D curve blocks of a KxF file: "*2DPLOTSERIES" (one plot of (x, y) series,
// each with a name, unit and colour, plus axis names and optional axis limits) and
// "*2DPLOTDATA" (a table of variables, any two of which can be plotted against each
// other). Both read and write themselves in text and binary form and offer building
// operations for writers. Series and variable indices are the caller's to keep in range
// unless an operation says otherwise.
#include "KxArray.h"
#include "KxOKxFBlocks.h"
#include "KxString.h"
#include "KxVector.h"

// "*2DPLOTSERIES".
class KxF2DPlotSeriesBlock : public KxFBlock {
 public:
  KxF2DPlotSeriesBlock(KxFParser* parser, int id);
  ~KxF2DPlotSeriesBlock() override;

  // Text: counts the series and takes the header directives; an unknown directive or a
  // point line without exactly two fields fails. Binary: the header record.
  bool ParseBlock() override;
  // A binary series or point count that the data section cannot hold is refused before
  // anything is allocated.
  bool ReadBlock() override;
  // "No series in block" without series; text writes only the axis values given.
  bool WriteBlock() override;
  int GetNumItems() override { return m_iNumSeries; }
  // Drops the points and colours; names, units, counts and axis values stay.
  void FreeBlock() override;

  void SetName(const KxString& name) { m_sName = name; }
  const KxString& GetName() const { return m_sName; }
  void SetXAxisName(const KxString& name) { m_sXAxisName = name; }
  void SetYAxisName(const KxString& name) { m_sYAxisName = name; }
  // n > 0: n empty series without colours (-1, -1, -1), empty names and units; 1002 when
  // memory runs out. n <= 0 drops the points and colours (names and units stay).
  bool SetNumSeries(int n);
  void SetSeriesName(int series, const KxString& name) { m_asSeriesNames[series] = name; }
  void SetSeriesUnit(int series, const KxString& unit) { m_asSeriesUnits[series] = unit; }
  bool AddPoint(int series, float x, float y);
  bool SetSeriesValues(int series, KxFloatArray x, KxFloatArray y);
  int GetNumPoints(int series) const;
  KxFloatArray& GetXValues(int series) { return m_paXValues[series]; }
  KxFloatArray& GetYValues(int series) { return m_paYValues[series]; }
  // Copies of the series' points; false when no points are held.
  bool GetSeriesValues(int series, KxFloatArray* x, KxFloatArray* y) const;
  // (-1, -1, -1) when the file gave none; (1, 1, 1) for an index outside the series or
  // without colours.
  KxVector GetSeriesColor(int series) const;
  // No check of the index; nothing without colours.
  void SetSeriesColor(int series, const KxVector& rgb);

  KxString m_sName;
  int m_iNumSeries = 0;
  KxFloatArray* m_paXValues = nullptr;  // m_iNumSeries arrays
  KxFloatArray* m_paYValues = nullptr;
  KxStringArray m_asSeriesNames;
  KxStringArray m_asSeriesUnits;
  float* m_pafSeriesColors = nullptr;  // 3 per series
  KxString m_sXAxisName;
  KxString m_sYAxisName;
  float m_fXAxisMin = 0.0f, m_fXAxisMax = 0.0f, m_fXAxisUnit = 0.0f;
  float m_fYAxisMin = 0.0f, m_fYAxisMax = 0.0f, m_fYAxisUnit = 0.0f;
  bool m_bXAxisMinUnset = true, m_bXAxisMaxUnset = true, m_bXAxisUnitUnset = true;
  bool m_bYAxisMinUnset = true, m_bYAxisMaxUnset = true, m_bYAxisUnitUnset = true;

 private:
  bool AllocSeries(int n);
  void DropSeries();
  bool ReadText();
  bool ReadBinary();
};

// "*2DPLOTDATA".
class KxF2DPlotDataBlock : public KxFBlock {
 public:
  KxF2DPlotDataBlock(KxFParser* parser, int id);
  ~KxF2DPlotDataBlock() override;

  // Text: the separator ("TAB", "SPACE" or one character, bare or in double quotes),
  // the variables and the row count; unknown directives only warn.
  bool ParseBlock() override;
  // 1006 without variables. A row may continue over several lines; values beyond the
  // rows the parse counted, or a data section that ends inside a row, fail with 1252.
  bool ReadBlock() override;
  bool WriteBlock() override;
  int GetNumItems() override { return m_iNumVariables; }
  // Drops the values; names, units, types and counts stay.
  void FreeBlock() override;

  void SetName(const KxString& name) { m_sName = name; }
  KxString GetName() const { return m_sName; }
  // n > 0: n empty variables of type 0; n <= 0 drops everything. 1002 when memory runs
  // out.
  bool SetNumVariables(int n);
  bool SetVariableName(int variable, const KxString& name);
  bool SetVariableUnit(int variable, const KxString& unit);
  bool SetVariableType(int variable, int type);
  // Appends the undefined value to every variable.
  bool AddRow();
  // 1007 when the variable holds no value yet.
  bool SetLastRowValue(int variable, float value);
  // Every variable gets exactly n values (contents undefined until set); n < 1 frees.
  bool SetNumRows(int n);
  // 1007 unless the count equals the variable's.
  bool SetAllVariableValues(int variable, KxFloatArray values);
  int GetNumVariables() const { return m_iNumVariables; }
  int GetNumRows() const;
  const KxStringArray& GetVariableNames() const { return m_asVariableNames; }
  const KxStringArray& GetVariableUnits() const { return m_asVariableUnits; }
  const KxIntArray& GetVariableTypes() const { return m_aiVariableTypes; }
  void GetVariableValues(int variable, KxFloatArray& values) const;
  KxFloatArray& GetValueArray(int variable) { return m_paValues[variable]; }
  char16_t GetSeparator() const { return m_cSeparator; }
  void SetSeparator(char16_t c) { m_cSeparator = c; }

  KxString m_sName;
  char16_t m_cSeparator = u' ';
  int m_iNumVariables = 0;
  int m_iNumRows = 0;
  KxFloatArray* m_paValues = nullptr;  // m_iNumVariables arrays
  KxStringArray m_asVariableNames;
  KxStringArray m_asVariableUnits;
  KxIntArray m_aiVariableTypes;  // 0 none, 1 time, 2 step

 private:
  bool AllocValues(int n);
  bool ReadText();
  bool ReadBinary();
};

// The block classes of the plot and viewpoint types, for the parser; null for any other
// type.
typedef KxFBlock* (*KxFBlockFactory)(class KxFParser* parser, int id);
KxFBlockFactory KxFPlotAndViewpointBlockFactory(int type);
