// The colour scale of one displayed result: a value range, an ordered list of levels
// (value intervals with a colour at each end), the above, below and undefined colours,
// a colouring scheme and the tables derived from them. Parts turn result values into
// colour codes (0 undefined, 1 below, 2 above, 3 + k level colour k) and then into a
// texture coordinate of the fringe texture or a plain colour. The legend also draws
// itself as a bar with labels into a view's 2D overlay.
//
// The legend has no error record: a failed allocation is reported through
// KxReportAllocError and leaves the legend without tables or image, in which state every
// colour query answers the undefined colour and drawing draws nothing.
#ifndef KXCOLORLEGEND_H
#define KXCOLORLEGEND_H

#include "KxIntPair.h"         // KxResultID member
#include "KxOTemplateArray.h"  // the level list
#include "KxObject.h"          // base class
#include "KxRange.h"           // KxFloatRange members
#include "KxString.h"          // text members

class KxDrawContext;
class KxFloatArray;
class KxIntArray;
class KxPropertyGroup;
class KxPropertyGroupAPI;
class KxRect;
class KxRGBImage;
class KxScalarSettings;

// One level: a value interval, drawn with a colour running from the bottom colour at its
// minimum to the top colour at its maximum.
class KxColorLegendLevel {
 public:
  KxColorLegendLevel();

  // Both ends, or one end; each also marks the colour as set by the user.
  void SetColor(const unsigned char* rgb, unsigned char alpha);
  void SetTopColor(const unsigned char* rgb, unsigned char alpha);
  void SetBottomColor(const unsigned char* rgb, unsigned char alpha);
  const unsigned char* GetTopColor() const { return m_topColor; }
  const unsigned char* GetBottomColor() const { return m_bottomColor; }
  unsigned char GetTopAlpha() const { return m_ubTopAlpha; }
  unsigned char GetBottomAlpha() const { return m_ubBottomAlpha; }

  // A user colour survives re-colouring by the scheme.
  void SetColorSpecified() { m_bColorSpecified = true; }
  void ClearColorSpecified() { m_bColorSpecified = false; }
  bool IsColorSpecified() const { return m_bColorSpecified; }
  void SetRange(const KxFloatRange& range) { m_range = range; }
  void SetRange(float lo, float hi) { m_range.Set(lo, hi); }
  const KxFloatRange& GetRange() const { return m_range; }
  // Relative drawn height; 0 or less means the range length.
  void SetSize(float size) { m_fSize = size; }
  float GetSize() const { return m_fSize; }
  void SetLevelID(int id) { m_iLevelID = id; }
  int GetLevelID() const { return m_iLevelID; }
  void SetName(const KxString& name) { m_sName = name; }
  const KxString& GetName() const { return m_sName; }

  // Reads the level properties the group holds (the others stay) and marks the colour
  // as specified whatever the group says. Always true.
  bool ApplyPropertyGroup(const KxPropertyGroup& group);
  // Class 111 with the path (frame set, legend type, result, section, level index).
  bool GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID, int legendType,
                        const KxResultID& resultID, int levelIndex) const;

 private:
  friend class KxColorLegend;

  unsigned char m_topColor[3];
  unsigned char m_ubTopAlpha;
  unsigned char m_bottomColor[3];
  unsigned char m_ubBottomAlpha;
  KxFloatRange m_range;
  float m_fSize;
  bool m_bColorSpecified;
  int m_iLevelID;
  KxString m_sName;
};

// Free channel ramps of the schemes, truncated to an integer: f = (x - from) / (to - from)
// gives f * 255 rising or (1 - f) * 255 falling, and the quadratic ramps 255 f (2 - f)
// rising and 255 (1 - f^2) falling.
int KxColorRampLinear(float from, float to, float x, bool rising);
int KxColorRampQuadratic(float from, float to, float x, bool rising);

class KxColorLegend : public KxObject {
 public:
  // Legend types and modes.
  enum { TYPE_SCALAR = 0, TYPE_SETS = 1, TYPE_PARTS = 2 };
  enum { MODE_LEVELS = 0, MODE_INTERPOLATED = 1 };
  // The number of colouring schemes; numbers outside 0..14 colour as scheme 0.
  static const int kNumSchemes = 15;

  // Six interpolated levels of scheme 0 over (0, 1), tables and texture up to date.
  KxColorLegend();
  ~KxColorLegend() override;
  KxColorLegend(const KxColorLegend&) = delete;
  KxColorLegend& operator=(const KxColorLegend&) = delete;

  // ---- Settings groups (class 110, levels class 111) ----
  // A group without the legend mode puts the legend in levels mode. Counts from files
  // are clamped (levels 0..100000, bands 1..GetMaxRampTexels) with a debug report.
  virtual bool ApplyPropertyGroup(const KxPropertyGroup& group);
  virtual bool GetPropertyGroup(KxPropertyGroupAPI* group, int frameSetID);
  // The settings group and one level group per level, added to the parent; false when a
  // group cannot be made (the groups added before stay).
  bool AddPropertyGroups(KxPropertyGroup* parent, int frameSetID);

  // ---- Schemes ----
  // Replaces the levels by the colour stops of the scheme.
  virtual void CreateInterpolatedLevels();
  // Nothing is written for a scheme outside 0..14.
  virtual void GetSchemeAboveBelowColors(int scheme, unsigned char* above, unsigned char* below);
  virtual void GetSchemeAboveBelowAlphas(int scheme, unsigned char* above, unsigned char* below);
  // The continuous colour at t (clamped to [0, 1]); alpha may be null.
  virtual void GetSchemeColor(float t, unsigned char* rgb, unsigned char* alpha);
  // The fixed colour lists of schemes 0 and 1 for 1..13 levels; nothing otherwise.
  void GetFixedLevelColor(int index, int count, unsigned char* rgb) const;
  void GetLevelColor(int index, int count, float value, unsigned char* rgb, bool normalize,
                     unsigned char* alpha);
  // Colours the levels from the scheme; false without levels.
  bool UpdateLevelColors(bool reverse, bool keepSpecified);
  void SetColoring(int scheme, bool setAboveBelow);
  int GetColoring() const { return m_iColoring; }

  // ---- Drawing ----
  virtual void DrawTickMarks(KxDrawContext* context, const KxRect& bar,
                             const unsigned char* textColor, float scale, bool textRight);
  // The label of a value: the context's number format and " %s" with the unit.
  virtual KxString FormatValue(KxDrawContext* context, float value, const KxString& unit);
  // The number format of labels `step` apart: the context's, with as many significant
  // digits as the labels need to read differently when it is the plain "%g" (a narrow
  // range around one value would repeat one label).
  KxString LabelFormat(KxDrawContext* context, float step) const;
  // The label of a value in a number format, with " %s" and the unit.
  KxString FormatLabel(const KxString& format, float value, const KxString& unit) const;
  // False, drawing nothing, without levels or colour tables.
  bool Draw(KxDrawContext* context, KxScalarSettings* filterSettings,
            const unsigned char* textColor, bool textRight);
  bool DrawAt(KxDrawContext* context, const float* position, const float* size,
              KxScalarSettings* filterSettings, const unsigned char* textColor, bool textRight);
  void DrawColorBox(KxDrawContext* context, const KxRect& box, const unsigned char* textColor,
                    unsigned short code, const KxString& text);
  bool NeedsAboveBelowBoxes() const;
  void DrawFilterRange(KxDrawContext* context, const KxRect& bar, KxScalarSettings* settings,
                       float scale);

  // ---- Range, scale and mode ----
  // False when the (corrected) range equals the current one.
  bool SetRange(const KxFloatRange& range, bool remapLevels);
  KxFloatRange GetRange() const { return m_range; }
  bool SetLogarithmicMode(bool on, bool apply);
  bool IsLogarithmicMode() const { return m_bLogarithmicMode; }
  void SetLevelMode(int mode);
  int GetLevelMode() const { return m_iLegendMode; }
  // False when the level list cannot be resized.
  bool SetNumLevels(int count, bool regular);
  int GetNumLevels() const { return m_aLevels.GetSize(); }
  void MakeRegularLevels();

  // ---- Levels ----
  // No bounds check: 0 <= index < GetNumLevels().
  KxColorLegendLevel& GetLevel(int index) { return m_aLevels[index]; }
  const KxColorLegendLevel& GetLevel(int index) const { return m_aLevels[index]; }
  void SetLevel(int index, const KxColorLegendLevel& level);
  void SetLevel(int index, int levelID, const KxString& name, const unsigned char* rgb);
  bool AddLevel(const KxColorLegendLevel& level);
  bool AddLevel(int levelID, const KxString& name, const unsigned char* rgb);
  bool AddLevel(const unsigned char* topRGB, float max, const unsigned char* bottomRGB, float min);
  bool InsertLevel(int index, int levelID, const KxString& name, const unsigned char* rgb);
  void RemoveLevel(int index);
  // False when the value lies outside the range.
  bool SplitLevelAt(float value);
  bool SplitLevelsAt(KxFloatArray values);
  bool SetColorAtValue(float value, const unsigned char* rgb, unsigned char alpha);
  // False when the step is not positive.
  bool SetLevelStep(float step);
  bool SetSteppedLevels(float anchor, float step);
  bool SetAnchoredLevels(float anchor, int count);
  // The common step of the inner levels; the largest float when there is none.
  float GetLevelStep() const;
  float GetLevelSize(int index) const;
  float GetTotalLevelSize(bool drawnOnly) const;
  bool FindLevel(float value, KxColorLegendLevel* out, int* index) const;
  bool GetLevelIDs(KxIntArray* ids) const;
  unsigned short GetLevelCodeByID(int levelID) const;
  void SetEqualLevelSizes();
  void SetAboveBelowFromLevels();

  // ---- Plain settings ----
  void SetDescription(KxString description) { m_sDescription = description; }
  const KxString& GetDescription() const { return m_sDescription; }
  void SetAboveText(const KxString& text) { m_sAboveText = text; }
  const KxString& GetAboveText() const { return m_sAboveText; }
  void SetBelowText(const KxString& text) { m_sBelowText = text; }
  const KxString& GetBelowText() const { return m_sBelowText; }
  void SetUndefinedText(const KxString& text) { m_sUndefinedText = text; }
  const KxString& GetUndefinedText() const { return m_sUndefinedText; }
  void SetAboveColor(const unsigned char* rgb, unsigned char alpha);
  void SetBelowColor(const unsigned char* rgb, unsigned char alpha);
  void SetUndefinedColor(const unsigned char* rgb);
  const unsigned char* GetAboveColor() const { return m_aboveColor; }
  const unsigned char* GetBelowColor() const { return m_belowColor; }
  const unsigned char* GetUndefinedColor() const { return m_undefinedColor; }
  unsigned char GetAboveAlpha() const { return m_ubAboveAlpha; }
  unsigned char GetBelowAlpha() const { return m_ubBelowAlpha; }
  // 0 never, 1 always, 2 when the end colours differ from the first and last level.
  void SetDrawAboveBelow(int mode) { m_iDrawAboveBelow = mode; }
  int GetDrawAboveBelow() const { return m_iDrawAboveBelow; }
  void SetDrawUndefined(bool on) { m_bDrawUndefined = on; }
  bool GetDrawUndefined() const { return m_bDrawUndefined; }
  void SetTextContrastColor(bool on) { m_bTextContrastColor = on; }
  bool GetTextContrastColor() const { return m_bTextContrastColor; }
  // Whether parts colour through the fringe texture rather than through vertex colours.
  void SetTexturedFringes(bool on) { m_bTexturedFringes = on; }
  bool GetTexturedFringes() const { return m_bTexturedFringes; }
  void SetLegendType(int type);
  int GetLegendType() const { return m_iLegendType; }
  void SetResultID(const KxResultID& id) { m_resultID = id; }
  const KxResultID& GetResultID() const { return m_resultID; }
  void SetAutoDescription(bool on) { m_bAutoDescription = on; }
  bool GetAutoDescription() const { return m_bAutoDescription; }
  void SetMaxNumDrawLevels(int count) { m_iMaxNumDrawLevels = count; }
  int GetMaxNumDrawLevels() const { return m_iMaxNumDrawLevels; }
  // Values below 1 are ignored.
  void SetMaxNumTickMarks(int count);
  int GetMaxNumTickMarks() const { return m_iMaxNumTickMarks; }
  void SetMinTickMarkTextDist(float pixels) { m_fMinTickMarkTextDist = pixels; }
  float GetMinTickMarkTextDist() const { return m_fMinTickMarkTextDist; }
  // 0 auto, 1 always, 2 never.
  void SetDisplayMode(int mode) { m_iDisplayMode = mode; }
  int GetDisplayMode() const { return m_iDisplayMode; }
  // Also the slot of the legend's texture in every draw context.
  void SetHandlerIndex(int index) { m_iHandlerIndex = index; }
  int GetHandlerIndex() const { return m_iHandlerIndex; }
  void SetDrawPosition(float x, float y);
  const float* GetDrawPosition() const { return m_drawPosition; }
  void SetDrawSize(float w, float h);
  const float* GetDrawSize() const { return m_drawSize; }
  void SetTextRightSide(bool on) { m_bTextRightSide = on; }
  bool GetTextRightSide() const { return m_bTextRightSide; }
  void SetAutoPlacement(bool on) { m_bAutoPlacement = on; }
  bool GetAutoPlacement() const { return m_bAutoPlacement; }
  void SetNumInterpContLevels(int count);
  int GetNumInterpContLevels() const { return m_iNumInterpContLevels; }
  void SetMaxTextureWidth(int width) { m_iMaxTextureWidth = width; }
  int GetMaxTextureWidth() const { return m_iMaxTextureWidth; }
  // Drawn values are value * first degree term + constant term.
  void SetUserScaling(float constantTerm, float firstDegreeTerm);
  void GetUserScaling(float* constantTerm, float* firstDegreeTerm) const;
  float ScaleValue(float v) const { return v * m_fScaleFirstDegreeTerm + m_fScaleConstantTerm; }
  void SetLetterPrefixes(bool on) { m_bLetterPrefixes = on; }
  bool GetLetterPrefixes() const { return m_bLetterPrefixes; }
  void SetDrawTickMarks(bool on) { m_bDrawTickMarks = on; }
  bool GetDrawTickMarks() const { return m_bDrawTickMarks; }
  void SetDrawEndLabels(bool on) { m_bDrawEndLabels = on; }
  bool GetDrawEndLabels() const { return m_bDrawEndLabels; }
  void SetNeedsUpdate(bool on) { m_bNeedsUpdate = on; }
  bool GetNeedsUpdate() const { return m_bNeedsUpdate; }
  void SetModified(bool on) { m_bModified = on; }
  bool GetModified() const { return m_bModified; }
  void SetFreeWhenUnused(bool on) { m_bFreeWhenUnused = on; }
  bool GetFreeWhenUnused() const { return m_bFreeWhenUnused; }
  // The fringe texture (null only when it could not be made) and its change counter.
  const KxRGBImage* GetImage() const { return m_pImage; }
  int GetImageChangeCount() const;

  // Rebuilds colour table and texture and clears the needs-update flag; false, with the
  // flag kept, when either cannot be built.
  bool Update();

  // ---- Colour tables and fringe texture ----
  // Sizes both tables for n level colours (n + 3 entries); false, with no tables and
  // n = 0, when they cannot be allocated.
  bool SetNumLevelColors(int n);
  int GetNumLevelColors() const { return m_iNumLevelColors; }
  // Sets one table entry directly (callers that build their own code table).
  void SetCodeColor(unsigned short code, const unsigned char rgb[3], float s);
  bool UpdateColorTable();
  bool SetRampTexels(int d);
  int GetRampTexels() const { return m_iRampTexels; }
  int GetMaxRampTexels() const { return int(float(m_iMaxTextureWidth) * 0.8f); }
  bool UpdateTexture();
  bool UpdateTextureCoordinates(int firstRampTexel);
  // Loads the image into the texture the caller has bound.
  void UploadTexture(KxDrawContext* context);
  void FreeColorTables();
  bool HasNoColorTables() const { return !m_pubColorTable || !m_pfTexCoords; }
  bool HasTexture() const;
  bool HasTranslucency() const;

  // One code per item; values above 2.99e38 (and NaN) are undefined. indices may be null.
  void GetColorCodes(const float* values, int numValues, const int* indices, int numItems,
                     unsigned short* codes) const;
  unsigned short GetColorCode(float value) const;
  unsigned short GetLevelCode(int levelIndex) const
  {
    return levelIndex < 0 ? 0 : static_cast<unsigned short>(levelIndex + 3);
  }
  void GetCodeColor(const unsigned short& code, unsigned char* rgb) const;
  // s from the table; t = 0.0125 (the ramp row), for code 0 t = 0.9875 (the
  // undefined-value rows). Codes past the table read as code 0.
  void GetCodeTexCoord(const unsigned short& code, float* s, float* t) const;
  void GetTexCoordOfValue(float value, float* s, float* t) const;
  void ApplyValueColor(float value, unsigned char alpha) const;
  // glColor4ub with the code's colour, whatever the fringe mode.
  void ApplyCodeColor(const unsigned short& code, const unsigned char& alpha) const;
  static void GetLevelColorAt(const KxColorLegendLevel& level, float value, unsigned char* rgb,
                              unsigned char* alpha);
  void GetLevelColorOfValue(float value, unsigned char* rgb) const;

 private:
  typedef KxOArray<KxColorLegendLevel, const KxColorLegendLevel&> LevelArray;

  bool IsScalar() const { return m_iLegendType == TYPE_SCALAR; }
  void SetBothFlags() { m_bNeedsUpdate = m_bModified = true; }
  // Empties the levels; sets and parts legends drop their ramp and tables with them.
  void ClearLevels();
  // The scheme the colours come from: numbers outside 0..14 colour as scheme 0.
  int EffectiveScheme() const;
  // The ramp length that UpdateTexture builds for.
  int WantedRampTexels() const;
  // Makes the image RGB or RGBA, keeping its change counter; false without an image.
  bool MatchImageFormat(bool translucent);
  // The table entry of a code (entry 0 for codes past the table); the undefined colour
  // itself when there are no tables.
  const unsigned char* CodeColorEntry(unsigned short code) const;

  LevelArray m_aLevels;
  int m_iNumInterpContLevels = 24;
  int m_iNumLevelColors = 0;
  int m_iRampTexels = 0;
  int m_iNumScalarLevelColors = 20000;
  int m_iMaxTextureWidth = 1024;
  unsigned char* m_pubColorTable = nullptr;
  float* m_pfTexCoords = nullptr;
  KxRGBImage* m_pImage = nullptr;  // one reference held
  unsigned char m_undefinedColor[3] = {150, 150, 150};
  unsigned char m_belowColor[3] = {0, 0, 255};
  unsigned char m_aboveColor[3] = {255, 0, 0};
  unsigned char m_ubAboveAlpha = 255;
  unsigned char m_ubBelowAlpha = 255;
  int m_iDrawAboveBelow = 2;
  bool m_bDrawUndefined = false;
  KxString m_sAboveText;
  KxString m_sBelowText;
  KxString m_sUndefinedText;
  bool m_bTextContrastColor = false;
  int m_iLegendMode = MODE_INTERPOLATED;
  KxFloatRange m_range{0.0f, 1.0f};
  bool m_bTexturedFringes = true;
  int m_iLegendType = TYPE_SCALAR;
  KxResultID m_resultID;
  KxString m_sDescription;
  bool m_bAutoDescription = true;
  int m_iMaxNumDrawLevels = 25;
  int m_iMaxNumTickMarks = 10;
  int m_iDisplayMode = 0;
  int m_iHandlerIndex = -1;
  float m_fMinTickMarkTextDist = 15.0f;
  float m_drawPosition[2] = {100.0f, 100.0f};
  float m_drawSize[2] = {100.0f, 300.0f};
  bool m_bTextRightSide = true;
  bool m_bAutoPlacement = true;
  float m_fScaleFirstDegreeTerm = 1.0f;
  float m_fScaleConstantTerm = 0.0f;
  bool m_bLetterPrefixes = false;
  bool m_bDrawTickMarks = true;
  bool m_bDrawEndLabels = true;
  bool m_bNeedsUpdate = true;
  bool m_bModified = true;
  bool m_bFreeWhenUnused = true;
  bool m_bLogarithmicMode = false;
  int m_iColoring = 0;
};

// The display mode of a legend; 2 (never) for none.
int GetDisplayMode(const KxColorLegend* legend);

#endif
