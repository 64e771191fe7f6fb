#pragma once
// What a user can set about how one view draws: the decorations it shows, how it draws
// while the model is being navigated, and the culling switches. Every view embeds one.
#include "KxObject.h"

class KxView;

class KxViewSettings : public KxObject {
 public:
  KxViewSettings();
  ~KxViewSettings() override;

  // The view that embeds the settings (not owned); setting it touches nothing.
  void SetView(KxView* view) { m_view = view; }
  KxView* GetView() const { return m_view; }
  // With `touch` and a view, gives the view a new change stamp.
  void TouchView(bool touch);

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
};
