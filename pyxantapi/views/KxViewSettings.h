#pragma once
// What a user can set about how one view draws: the decorations it shows, how it draws
// while the model is being navigated, the culling switches and a row of member objects
// (background, draw and render settings, part attributes, fog, axis crosses, logo).
// Every view embeds one. The change rule: a setter stores its value and, when the
// object has an owner with a view, renews that view's change stamp; the setters that
// do not are marked.
#include "KxAxisCross.h"
#include "KxBackground.h"
#include "KxInfoBox.h"
#include "KxObject.h"
#include "KxRenderSettings.h"
#include "KxViewLogo.h"

class KxDrawContext;
class KxDropShadow;
class KxStereo;
class KxView;
class KxViewSettings;

// Line and text drawing of the view's parts and overlays.
class KxDrawSettings : public KxObject {
 public:
  KxDrawSettings();
  void SetOwner(KxViewSettings* owner) { m_owner = owner; }

  bool GetSmoothLines() const { return m_smoothLines; }
  void SetSmoothLines(bool on);
  bool GetSmoothPoints() const { return m_smoothPoints; }
  void SetSmoothPoints(bool on);
  // The lift factors compare tolerantly (KxFloatEqual): an equal value returns false
  // and leaves the view's stamp alone.
  float GetMeshLiftFactor() const { return m_meshLiftFactor; }
  bool SetMeshLiftFactor(float factor);
  float GetVectorAndLabelLiftFactor() const { return m_vectorAndLabelLiftFactor; }
  bool SetVectorAndLabelLiftFactor(float factor);
  float GetVisualPriorityLiftFactor() const { return m_visualPriorityLiftFactor; }
  bool SetVisualPriorityLiftFactor(float factor);
  const unsigned char* GetMeshColor() const { return m_meshColor; }
  void SetMeshColor(const unsigned char* rgb);
  const unsigned char* GetOutlineMeshColor() const { return m_outlineMeshColor; }
  void SetOutlineMeshColor(const unsigned char* rgb);
  // The label colour of both axis crosses and of the frame set's legends.
  const unsigned char* GetTextColor() const { return m_textColor; }
  void SetTextColor(const unsigned char* rgb);
  bool GetHiddenLineObscure() const { return m_hiddenLineObscure; }
  void SetHiddenLineObscure(bool on);

 private:
  void Touch();
  bool SetLiftFactor(float* member, float factor);

  bool m_smoothLines = false;
  bool m_smoothPoints = false;
  float m_meshLiftFactor = 1.0f;
  float m_vectorAndLabelLiftFactor = 1.0f;
  float m_visualPriorityLiftFactor = 1.0f;
  unsigned char m_meshColor[3] = {255, 255, 255};
  unsigned char m_outlineMeshColor[3] = {255, 255, 255};
  unsigned char m_textColor[3] = {255, 255, 255};
  bool m_hiddenLineObscure = false;
  KxViewSettings* m_owner = nullptr;
};

// Part attributes the view forces on every part it draws.
class KxViewPartAttributes : public KxObject {
 public:
  // 7 keeps each part's own draw style.
  static constexpr int kOwnDrawStyle = 7;

  KxViewPartAttributes();
  void SetOwner(KxViewSettings* owner) { m_owner = owner; }

  // 0 surface, 1 lines, 2 points, 3 outline, 4 hidden lines, 5 hidden, 6 none, 7 the
  // part's own. False, with nothing touched, when the style is already held.
  int GetDrawStyle() const { return m_drawStyle; }
  bool SetDrawStyle(int style);

 private:
  int m_drawStyle = kOwnDrawStyle;
  KxViewSettings* m_owner = nullptr;
};

// Depth cueing: the scene fades into a colour with distance from the eye.
class KxFog : public KxObject {
 public:
  KxFog();
  void SetOwner(KxViewSettings* owner) { m_owner = owner; }

  bool GetEnabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  // 0 linear, 1 exponential, any other value squared exponential.
  int GetMode() const { return m_mode; }
  void SetMode(int mode);
  float GetLinearStart() const { return m_linearStart; }
  void SetLinearStart(float start);
  float GetLinearRange() const { return m_linearRange; }
  void SetLinearRange(float range);
  // Linear fog then ends at the back clipping plane.
  bool GetExtendToBackClip() const { return m_extendToBackClip; }
  void SetExtendToBackClip(bool extend);
  float GetDensity() const { return m_density; }
  void SetDensity(float density);
  const unsigned char* GetColor() const { return m_color; }
  void SetColor(const unsigned char* rgb);
  bool GetUseBackgroundColor() const { return m_useBackgroundColor; }
  void SetUseBackgroundColor(bool use);
  // Start and range = end - start.
  void SetLinearStartEnd(float start, float end);
  // The density at which the fraction `visibility` of a colour remains at `distance`.
  // The values come from commands: a distance that is not positive or a visibility
  // outside (0, 1) leaves the density as it is.
  void SetDensityFromVisibility(float distance, float visibility);

  // Sets up GL fog for the back clipping distance and the background (may be null) and
  // switches it on through the draw context. Disabled fog makes no GL call at all.
  void Apply(KxDrawContext* dc, float backClipDistance, const KxBackground* background) const;

 private:
  void Touch();

  bool m_enabled = false;
  int m_mode = 0;
  float m_linearStart = 0.0f;
  float m_linearRange = 1.0f;
  bool m_extendToBackClip = true;
  float m_density = 0.35f;
  unsigned char m_color[3] = {0, 0, 0};
  bool m_useBackgroundColor = true;
  KxViewSettings* m_owner = nullptr;
};

class KxViewSettings : public KxObject {
 public:
  KxViewSettings();
  ~KxViewSettings() override;
  KxViewSettings(const KxViewSettings&) = delete;
  KxViewSettings& operator=(const KxViewSettings&) = delete;

  // The view that embeds the settings (not owned); setting it touches nothing.
  void SetView(KxView* view) { m_view = view; }
  KxView* GetView() const { return m_view; }
  // With `touch` and a view, gives the view a new change stamp.
  void TouchView(bool touch);
  // Black text over a light centre colour of the background, white otherwise.
  void SetTextColorFromBackground();

  bool GetShowTitle() const { return m_showTitle; }
  void SetShowTitle(bool show);
  bool GetShowDescription() const { return m_showDescription; }
  void SetShowDescription(bool show);
  bool GetShowLegend() const { return m_showLegend; }
  void SetShowLegend(bool show);
  bool GetShowRotationPoint() const { return m_showRotationPoint; }
  void SetShowRotationPoint(bool show);
  bool GetShowStateInfo() const { return m_showStateInfo; }
  void SetShowStateInfo(bool show);
  // 0 none, 1 auto, 2 reference value, 3 text, 4 all.
  int GetStateInfoType() const { return m_stateInfoType; }
  void SetStateInfoType(int type);
  bool GetShowFrameNumber() const { return m_showFrameNumber; }
  void SetShowFrameNumber(bool show);
  // How the model is drawn while it is navigated: 0 normal, 1 box, 2 points, 3 lines,
  // 4 outline. Only read while navigating, so it leaves the change stamp alone.
  int GetMoveAsMode() const { return m_moveAsMode; }
  void SetMoveAsMode(int mode) { m_moveAsMode = mode; }
  bool GetViewFrustumCulling() const { return m_viewFrustumCulling; }
  void SetViewFrustumCulling(bool on);
  bool GetDistanceCulling() const { return m_distanceCulling; }
  void SetDistanceCulling(bool on);
  bool GetPartPixelSizeCulling() const { return m_partPixelSizeCulling; }
  void SetPartPixelSizeCulling(bool on);
  bool GetUsePartLOD() const { return m_usePartLOD; }
  void SetUsePartLOD(bool on);

  // The member objects, read and set directly by the view and the library.
  KxBackground& GetBackground() { return m_background; }
  const KxBackground& GetBackground() const { return m_background; }
  KxDrawSettings& GetDrawSettings() { return m_drawSettings; }
  const KxDrawSettings& GetDrawSettings() const { return m_drawSettings; }
  KxRenderSettings& GetRenderSettings() { return m_renderSettings; }
  const KxRenderSettings& GetRenderSettings() const { return m_renderSettings; }
  KxViewPartAttributes& GetViewPartAttributes() { return m_partAttributes; }
  const KxViewPartAttributes& GetViewPartAttributes() const { return m_partAttributes; }
  KxFog& GetFog() { return m_fog; }
  const KxFog& GetFog() const { return m_fog; }
  KxAxisCross& GetAxisCross() { return m_axisCross; }
  const KxAxisCross& GetAxisCross() const { return m_axisCross; }
  KxInfoBox& GetInfoBox() { return m_infoBox; }
  const KxInfoBox& GetInfoBox() const { return m_infoBox; }
  KxViewLogo& GetViewLogo() { return m_logo; }
  const KxViewLogo& GetViewLogo() const { return m_logo; }
  // Stereo and drop shadow are optional: null when absent, and every user allows that.
  KxStereo* GetStereo() const { return m_stereo; }
  KxDropShadow* GetDropShadow() const { return m_dropShadow; }

 private:
  KxView* m_view = nullptr;
  bool m_showTitle = false;
  bool m_showDescription = false;
  bool m_showLegend = true;
  bool m_showRotationPoint = false;
  bool m_showStateInfo = true;
  int m_stateInfoType = 4;
  bool m_showFrameNumber = true;
  int m_moveAsMode = 0;
  bool m_viewFrustumCulling = false;
  bool m_distanceCulling = false;
  bool m_partPixelSizeCulling = false;
  bool m_usePartLOD = false;
  KxBackground m_background;
  KxDrawSettings m_drawSettings;
  KxRenderSettings m_renderSettings;
  KxViewPartAttributes m_partAttributes;
  KxFog m_fog;
  KxStereo* m_stereo = nullptr;
  KxInfoBox m_infoBox;
  KxAxisCross m_axisCross;
  KxViewLogo m_logo;
  KxDropShadow* m_dropShadow = nullptr;
};
