#pragma once
// The info box: a filled, framed box in the lower right corner of a view listing what
// the view shows (application name and date, view title, custom strings, database,
// analysis title, models, results with their ranges), or in user mode free lines given
// by the caller, where a line that starts with a wrap directive ("{{WRAP n}}", n the
// largest number of rows, optional) is broken into rows that fit the box. A member of
// the view settings: every setter renews the view's stamp.
#include "KxArray.h"
#include "KxObject.h"
#include "KxRect.h"
#include "KxString.h"

class KxBitmapFont;
class KxDrawContext;
class KxFrameSet;
class KxView;
class KxViewSettings;

// The largest width of the strings in the font; 0 for an empty array or no font.
int KxGetMaxTextWidth(KxBitmapFont* font, const KxStringArray& texts);

// Measures text for the wrapping; the info box measures with a bitmap font.
class KxTextMeasure {
 public:
  virtual ~KxTextMeasure() = default;
  virtual int GetTextWidth(const KxString& text) = 0;
};

class KxInfoBox : public KxObject {
 public:
  KxInfoBox();
  void SetOwner(KxViewSettings* owner) { m_owner = owner; }

  bool GetShow() const { return m_show; }
  void SetShow(bool show);
  bool GetShowAppName() const { return m_showAppName; }
  void SetShowAppName(bool show);
  bool GetShowViewTitle() const { return m_showViewTitle; }
  void SetShowViewTitle(bool show);
  bool GetShowModelNames() const { return m_showModelNames; }
  void SetShowModelNames(bool show);
  bool GetShowDatabaseName() const { return m_showDatabaseName; }
  void SetShowDatabaseName(bool show);
  bool GetShowAnalysisTitle() const { return m_showAnalysisTitle; }
  void SetShowAnalysisTitle(bool show);
  bool GetShowCustom1() const { return m_showCustom1; }
  void SetShowCustom1(bool show);
  bool GetShowCustom2() const { return m_showCustom2; }
  void SetShowCustom2(bool show);
  bool GetShowResultNames() const { return m_showResultNames; }
  void SetShowResultNames(bool show);
  bool GetShowResultInfo() const { return m_showResultInfo; }
  void SetShowResultInfo(bool show);
  bool GetShowIDs() const { return m_showIDs; }
  void SetShowIDs(bool show);
  bool GetTransparent() const { return m_transparent; }
  void SetTransparent(bool transparent);
  // Pixels; the box is never narrower than this (nor than 10).
  int GetWidth() const { return m_width; }
  void SetWidth(int width);
  bool GetAutoWidth() const { return m_autoWidth; }
  void SetAutoWidth(bool autoWidth);
  bool GetUserMode() const { return m_userMode; }
  void SetUserMode(bool userMode);
  bool GetUserModeDateAndTime() const { return m_userModeDateAndTime; }
  void SetUserModeDateAndTime(bool show);

  const KxString& GetCustom1() const { return m_custom1; }
  void SetCustom1(const KxString& text);
  const KxString& GetCustom2() const { return m_custom2; }
  void SetCustom2(const KxString& text);
  // The custom lines: split at line feeds (an empty text is one empty line, a final
  // line feed adds no line) and joined with one line feed between lines.
  void AddCustomTextLine(const KxString& line);
  void ClearCustomText();
  void SetCustomText(const KxString& text);
  KxString GetCustomText() const;
  const KxStringArray& GetCustomTextLines() const { return m_customLines; }

  // Colours; no property carries them.
  void SetBackgroundColor(const unsigned char* rgb, int alpha);
  void GetBackgroundColor(unsigned char* rgb, unsigned char* alpha) const;
  void SetFrameColor(const unsigned char* rgb);
  void GetFrameColor(unsigned char* rgb) const;
  void SetHeaderColor(const unsigned char* rgb);
  void GetHeaderColor(unsigned char* rgb) const;
  void SetTextColor(const unsigned char* rgb);
  void GetTextColor(unsigned char* rgb) const;
  void ResetColors();

  // The texts the last update set.
  const KxString& GetAppNameText() const { return m_appName; }
  const KxString& GetViewTitleText() const { return m_viewTitle; }
  const KxString& GetDatabaseNameText() const { return m_databaseName; }
  const KxString& GetAnalysisTitleText() const { return m_analysisTitle; }
  const KxStringArray& GetModelLines() const { return m_modelLines; }
  const KxStringArray& GetResultLabels() const { return m_resultLabels; }
  const KxStringArray& GetResultNames() const { return m_resultNames; }
  const KxStringArray& GetResultInfos() const { return m_resultInfos; }

  // Rebuilds the texts for the view, its current frame set (null when none) and the
  // current frame index (-1 when none).
  void Update(KxView* view, KxFrameSet* frameSet, int frameIndex);
  // The window area (pixels, y up from the bottom edge) that the box keeps clear: the
  // view's state text at the lower left; empty (the default) for none.
  void SetClearArea(const KxRect& area) { m_clearArea = area; }
  // The box and text rectangles for a window of windowSize[0] x windowSize[1] pixels
  // and the row height: in the lower right corner, or above the clear area where it would
  // reach over it; false when the box does not fit (configured width over half the window
  // width, or its top over the window's). Texts are measured with the draw context's
  // font 0 when there is one.
  bool ComputeLayout(const int* windowSize, int rowHeight, KxRect* box, KxRect* textRect,
                     KxDrawContext* dc);
  void Draw(KxDrawContext* dc);
  // Whether the window point (pixels, y up from the bottom edge) lies in the box as Draw
  // places it for the draw context's window and font 0.
  bool HitTest(int x, int y, KxDrawContext* dc);
  // Appends the content as plain text lines.
  void GetInfoText(KxStringArray* lines) const;

  // Wrap directive: true when the line starts its directive with "{{WRAP" and closes it
  // with "}}"; the row limit (-1: none) goes to `limit` when given.
  static bool HasWrapDirective(const KxString& line, int* limit);
  // The text after the directive; a line without one unchanged.
  static KxString StripWrapDirective(const KxString& line);
  // Rows narrower than `width` pixels; false (array untouched) for a line without a
  // directive. Every row takes at least one character, so the rows always end.
  static bool WrapText(const KxString& line, KxBitmapFont* font, int width, KxStringArray* rows);
  static bool WrapText(const KxString& line, KxTextMeasure* measure, int width,
                       KxStringArray* rows);
  // At least 1, also for a line without a directive.
  static int GetNumWrappedRows(const KxString& line, KxBitmapFont* font, int width);
  static int GetNumWrappedRows(const KxString& line, KxTextMeasure* measure, int width);

 private:
  void Touch();

  bool m_show = true;
  bool m_showAppName = true;
  bool m_showViewTitle = true;
  bool m_showModelNames = true;
  bool m_showDatabaseName = true;
  bool m_showAnalysisTitle = true;
  bool m_showCustom1 = false;
  bool m_showCustom2 = false;
  bool m_showResultNames = true;
  bool m_showResultInfo = false;
  bool m_showIDs = false;
  bool m_transparent = true;
  KxRect m_clearArea;
  int m_width = 160;
  bool m_autoWidth = true;
  KxString m_appName;
  KxString m_viewTitle;
  KxString m_databaseName;
  KxString m_analysisTitle;
  KxString m_custom1;
  KxString m_custom2;
  KxStringArray m_modelLines;
  KxStringArray m_resultLabels;
  KxStringArray m_resultNames;
  KxStringArray m_resultInfos;
  KxStringArray m_customLines;
  bool m_userMode = false;
  bool m_userModeDateAndTime = false;
  unsigned char m_colors[13] = {0, 0, 200, 170, 50, 200, 255, 50, 200, 255, 255, 255, 255};
  KxViewSettings* m_owner = nullptr;
};
