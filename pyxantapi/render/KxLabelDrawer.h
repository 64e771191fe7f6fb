// Labels: short texts attached to points of the 3D scene and drawn flat on the screen,
// optionally in a filled and framed box, with a marker dot at the anchor and a leader
// line to a second point. They are collected while a frame is drawn and drawn together
// at its end by the draw context's label drawer, which hides the labels of points that
// lie behind geometry by probing the depth buffer around them.
#ifndef KXLABELDRAWER_H
#define KXLABELDRAWER_H

#include "KxObject.h"
#include "KxOTemplateArray.h"
#include "KxRect.h"
#include "KxString.h"
#include "KxVector.h"

class KxDrawContext;

// Colour kinds of a label.
enum KxLabelColorKind : int {
  KX_LABEL_TEXT_COLOR = 0,
  KX_LABEL_BACKGROUND_COLOR = 1,
  KX_LABEL_BORDER_COLOR = 2,
  KX_LABEL_MARKER_COLOR = 3,
};

// How a label looks; only the RGB parts of the colours are drawn. The font is an index
// of the draw context's bitmap fonts; one outside 0..9 draws with font 0.
struct KxLabelStyle {
  int font = 0;
  bool drawBackground = true;
  float textColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float backgroundColor[4] = {1.0f, 1.0f, 0.8f, 1.0f};
  float borderColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float markerColor[4] = {1.0f, 0.0f, 1.0f, 1.0f};  // marker, leader line and depth probe
  bool showMarker = true;
  int markerSize = 3;
  bool alwaysShow = false;  // drawn whatever the depth buffer says
};

class KxLabel : public KxObject {
 public:
  KxLabel();
  explicit KxLabel(const KxString& text);
  KxLabel(const KxLabel& other);
  KxLabel& operator=(const KxLabel& other);
  ~KxLabel() override;

  // The text may hold several lines separated by line feeds.
  void SetText(const KxString& text) { m_text = text; }
  const KxString& GetText() const { return m_text; }
  void SetPosition(const KxVector& position) { m_position = position; }
  void SetPosition(float x, float y, float z) { m_position = KxVector(x, y, z); }
  const KxVector& GetPosition() const { return m_position; }
  // Undefined (the default) means no leader line.
  void SetLeaderPoint(const KxVector& point) { m_leaderPoint = point; }
  const KxVector& GetLeaderPoint() const { return m_leaderPoint; }
  void SetStyle(const KxLabelStyle& style) { m_style = style; }
  const KxLabelStyle& GetStyle() const { return m_style; }

  // Colours by kind; the setters ignore an unknown kind, GetColor answers it with the
  // text colour.
  void SetColor(int kind, float r, float g, float b, float a = 1.0f);
  void SetColorBytes(int kind, unsigned char r, unsigned char g, unsigned char b,
                     unsigned char a = 255);
  void SetColorBytes(int kind, const unsigned char* rgb, unsigned char a = 255);
  const float* GetColor(int kind) const;

  void SetFont(int font) { m_style.font = font; }
  int GetFont() const { return m_style.font; }
  void SetDrawBackground(bool on) { m_style.drawBackground = on; }
  void SetShowMarker(bool on) { m_style.showMarker = on; }
  void SetMarkerSize(int size) { m_style.markerSize = size; }
  void SetAlwaysShow(bool on) { m_style.alwaysShow = on; }

  // Written by the drawer's visibility pass: window x, y in pixels and depth.
  const float* GetWindowPosition() const { return m_windowPosition; }
  void SetWindowPosition(float x, float y, float depth);
  bool IsVisible() const { return m_visible; }
  void SetVisible(bool visible) { m_visible = visible; }

 private:
  void CopyValues(const KxLabel& other);

  KxString m_text;
  KxLabelStyle m_style;
  KxVector m_position;
  KxVector m_leaderPoint;
  float m_windowPosition[3] = {0.0f, 0.0f, 0.0f};
  bool m_visible = false;
};

class KxLabelDrawer : public KxObject {
 public:
  explicit KxLabelDrawer(KxDrawContext* drawContext);
  ~KxLabelDrawer() override;
  KxLabelDrawer(const KxLabelDrawer&) = delete;
  KxLabelDrawer& operator=(const KxLabelDrawer&) = delete;

  // Stores a copy, its position carried by the draw context's part transformation when
  // one is set (the leader point is not). False, with nothing stored, when the copy
  // cannot be made or kept.
  bool AddLabel(const KxLabel& label);
  bool AddLabel(const KxString& text, float x, float y, float z);
  bool AddLabel(const KxString& text, const KxVector& position);
  int GetNumLabels() const;
  KxLabel* GetLabel(int index) const;
  void RemoveAllLabels();

  // A style used instead of every label's own until cleared.
  void SetStyleOverride(const KxLabelStyle& style);
  void ClearStyleOverride();
  const KxLabelStyle* GetStyleOverride() const { return m_styleOverride; }

  // Decides which labels are visible, draws the leader lines and then the visible labels
  // in window pixels. True when every visible label was drawn (and when there are none).
  // Needs the draw context's render context current, its viewport and matrices captured.
  bool DrawLabels();

  // Widest and tallest line in pixels of the label's font.
  KxIntSize2D GetTextSize(const KxLabel& label);
  // (text width + 6, line height x lines + 6).
  KxVector2D GetBoxSize(const KxLabel& label);

 private:
  const KxLabelStyle& StyleOf(const KxLabel& label) const;
  void ComputeVisibility();
  bool ProbeDepth(const KxVector& point, const float* window);
  void DrawLeaderLines();
  bool DrawLabel(const KxLabel& label);

  KxAEX<KxLabel*, KxANRC<KxLabel*>, KxADP*, KxANP<KxLabel*, KxADP*>> m_labels;
  KxDrawContext* m_drawContext;
  KxLabelStyle* m_styleOverride = nullptr;
};

#endif
