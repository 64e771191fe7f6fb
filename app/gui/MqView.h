#pragma once
// The application's view: a library view that shows one view case (and plots), knows the
// widget it sits in, and whether it is shown there.
#include "KxView.h"  // base class

class QWidget;
class MqViewCase;

class MqView : public KxView {
 public:
  explicit MqView(int id);
  ~MqView() override;

  // Replaces the shown cases by this one (null shows none).
  bool ShowViewCase(MqViewCase* viewCase);
  bool ShowsViewCase(const MqViewCase* viewCase) const;
  // The first case the view shows, or null.
  MqViewCase* GetMainViewCase() const;
  // The widget showing the view (not owned), null while it is in no viewport.
  void SetWidget(QWidget* widget) { m_pWidget = widget; }
  QWidget* GetWidget() const { return m_pWidget; }
  // Its widget exists and is visible.
  bool IsShown() const;
  // At least one plot, or a main case with frames.
  bool HasContent() const;

  // Zoom navigation (true) or walk navigation (false): the navigation handler allows
  // zooming in the first and walking in the second.
  void SetZoomNavigation(bool zoom);
  bool IsZoomNavigation() const { return m_bZoomNavigation; }
  // Each setter answers whether the flag changed.
  bool SetAutoRotationPoint(bool on);
  bool GetAutoRotationPoint() const { return m_bAutoRotationPoint; }
  bool SetContinuousPicking(bool on);
  bool GetContinuousPicking() const { return m_bContinuousPicking; }
  // On starts spinning with the navigation handler's last rotation; off stops it.
  bool SetSpin(bool on);
  bool GetSpin() const { return m_bSpin; }
  // Parallel views show their visible width and height and a scale bar.
  void SetShowDimensions(bool on) { m_bShowDimensions = on; }
  bool GetShowDimensions() const { return m_bShowDimensions; }

 private:
  QWidget* m_pWidget = nullptr;
  bool m_bZoomNavigation = false;
  bool m_bAutoRotationPoint = false;
  bool m_bContinuousPicking = false;
  bool m_bSpin = false;
  bool m_bShowDimensions = false;
};
