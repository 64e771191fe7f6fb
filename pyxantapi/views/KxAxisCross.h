#pragma once
// The two axis crosses of a view: the fixed cross, a small triad in a viewport of its
// own at an anchor of the window that turns with the camera but does not move or scale
// with the model; and the origin cross, three arrows in the scene at a model point,
// scaled to the model's size. A member of the view settings; every setter renews the
// view's stamp.
#include "KxObject.h"
#include "KxRect.h"
#include "KxString.h"
#include "KxVector.h"

class KxDrawContext;
class KxMatrix4;
class KxViewSettings;

// Where the fixed cross goes in a window: its anchor point, its viewport and the
// frustum (at the near distance 0.1) that puts its origin on the anchor.
struct KxFixedAxisLayout {
  int anchor[2] = {0, 0};
  int viewport[4] = {0, 0, 0, 0};
  KxRect frustum;
};

class KxAxisCross : public KxObject {
 public:
  enum Anchor : int { kTopLeft = 0, kTopRight = 1, kBottomLeft = 2, kBottomRight = 3, kCentre = 4 };

  KxAxisCross();
  // Copy every member except the owner: a copy has none, an assigned object keeps its
  // own.
  KxAxisCross(const KxAxisCross& other);
  KxAxisCross& operator=(const KxAxisCross& other);

  void SetOwner(KxViewSettings* owner) { m_owner = owner; }
  KxViewSettings* GetOwner() const { return m_owner; }

  bool GetShowFixed() const { return m_showFixed; }
  void SetShowFixed(bool show);
  bool GetShowOrigin() const { return m_showOrigin; }
  void SetShowOrigin(bool show);
  bool GetFixedDraw3D() const { return m_fixedDraw3D; }
  void SetFixedDraw3D(bool on);
  bool GetOriginDraw3D() const { return m_originDraw3D; }
  void SetOriginDraw3D(bool on);
  // Radii and head lengths relative to the arrow length.
  float GetFixed3DShaftRadius() const { return m_fixedShaftRadius; }
  void SetFixed3DShaftRadius(float value);
  float GetFixed3DConeRadius() const { return m_fixedConeRadius; }
  void SetFixed3DConeRadius(float value);
  float GetFixed3DHeadLength() const { return m_fixedHeadLength; }
  void SetFixed3DHeadLength(float value);
  float GetOrigin3DShaftRadius() const { return m_originShaftRadius; }
  void SetOrigin3DShaftRadius(float value);
  float GetOrigin3DConeRadius() const { return m_originConeRadius; }
  void SetOrigin3DConeRadius(float value);
  float GetOrigin3DHeadLength() const { return m_originHeadLength; }
  void SetOrigin3DHeadLength(float value);
  // 0 top left, 1 top right, 2 bottom left, 3 bottom right, 4 centre.
  int GetFixedAnchor() const { return m_fixedAnchor; }
  void SetFixedAnchor(int anchor);
  // Both values at once, pixels.
  const int* GetFixedAnchorOffset() const { return m_fixedAnchorOffset; }
  void SetFixedAnchorOffset(const int* offset);
  const int* GetFixedSize() const { return m_fixedSize; }
  void SetFixedSize(const int* size);
  // Axes pointing away from the viewer are drawn darker.
  bool GetDimInwardAxes() const { return m_dimInwardAxes; }
  void SetDimInwardAxes(bool dim);
  // The origin cross's point, model coordinates.
  const KxVector& GetOrigin() const { return m_origin; }
  void SetOrigin(const KxVector& origin);
  // The origin cross's arrow length, times the scene size.
  float GetOriginAxisSize() const { return m_originAxisSize; }
  void SetOriginAxisSize(float size);
  bool GetOriginSphere() const { return m_originSphere; }
  void SetOriginSphere(bool on);
  int GetOriginMaxTicks() const { return m_originMaxTicks; }
  void SetOriginMaxTicks(int ticks);
  // The origin cross's axes; the fixed cross always shows the unit axes.
  const KxVector& GetXAxis() const { return m_axes[0]; }
  void SetXAxis(const KxVector& axis);
  const KxVector& GetYAxis() const { return m_axes[1]; }
  void SetYAxis(const KxVector& axis);
  const KxVector& GetZAxis() const { return m_axes[2]; }
  void SetZAxis(const KxVector& axis);
  const KxString& GetXAxisName() const { return m_names[0]; }
  void SetXAxisName(KxString name);
  const KxString& GetYAxisName() const { return m_names[1]; }
  void SetYAxisName(KxString name);
  const KxString& GetZAxisName() const { return m_names[2]; }
  void SetZAxisName(KxString name);
  // Stored only: both crosses take their label colour from the caller.
  const unsigned char* GetTextColor() const { return m_textColor; }
  void SetTextColor(const unsigned char* rgb);
  const unsigned char* GetXAxisColor() const { return m_colors[0]; }
  void SetXAxisColor(const unsigned char* rgb);
  const unsigned char* GetYAxisColor() const { return m_colors[1]; }
  void SetYAxisColor(const unsigned char* rgb);
  const unsigned char* GetZAxisColor() const { return m_colors[2]; }
  void SetZAxisColor(const unsigned char* rgb);
  float GetArrowSize() const { return m_arrowSize; }
  void SetArrowSize(float size);

  // The fixed cross's place in a window of width x height; false when it is hidden,
  // has no size, does not fit at its anchor or its viewport collapses.
  bool GetFixedLayout(int width, int height, KxFixedAxisLayout* layout) const;
  // The X, Y, Z colours of the fixed cross under the camera rotation (translation
  // ignored), inward axes dimmed when asked.
  void GetFixedAxisColors(const KxMatrix4& rotation, unsigned char colors[3][3]) const;

  // In the scene, with the scene's model-view matrix current.
  void DrawOriginAxis(KxDrawContext* dc, const unsigned char* labelColor) const;
  // In its own viewport; leaves viewport, projection and model-view as it found them.
  void DrawFixedAxis(KxDrawContext* dc, const unsigned char* labelColor) const;

 private:
  void Touch();
  void SetColor(unsigned char* member, const unsigned char* rgb);
  void CopyValues(const KxAxisCross& other);

  bool m_showFixed = true;
  bool m_showOrigin = false;
  bool m_fixedDraw3D = true;
  bool m_originDraw3D = true;
  float m_fixedShaftRadius = 0.045f;
  float m_fixedConeRadius = 0.12f;
  float m_fixedHeadLength = 0.2f;
  float m_originShaftRadius = 0.02f;
  float m_originConeRadius = 0.06f;
  float m_originHeadLength = 0.15f;
  int m_fixedAnchor = kBottomLeft;
  int m_fixedAnchorOffset[2] = {45, 45};
  int m_fixedSize[2] = {90, 90};
  bool m_dimInwardAxes = true;
  KxVector m_origin = KxVector(0.0f, 0.0f, 0.0f);
  float m_originAxisSize = 0.2f;
  bool m_originSphere = true;
  int m_originMaxTicks = 3;
  KxVector m_axes[3] = {KxVector(1.0f, 0.0f, 0.0f), KxVector(0.0f, 1.0f, 0.0f),
                        KxVector(0.0f, 0.0f, 1.0f)};
  KxString m_names[3] = {KxString("x"), KxString("y"), KxString("z")};
  unsigned char m_textColor[3] = {255, 255, 255};
  unsigned char m_colors[3][3] = {{255, 75, 75}, {75, 255, 75}, {75, 75, 255}};
  float m_arrowSize = 1.25f;
  KxViewSettings* m_owner = nullptr;
};
