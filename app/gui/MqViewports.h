#pragma once
// The main window's viewports: each view learns the widget it sits in, so that it knows
// whether it is shown.
#include "KxQViewports.h"  // base class

class MqView;

class MqViewports : public KxQViewports {
  Q_OBJECT
 public:
  explicit MqViewports(QWidget* parent);
  ~MqViewports() override;

  void AssignViews(KxViewManager* manager, const KxIntArray* ids,
                   const KxIntArray* preferred) override;
  // Puts the view into the first viewport (the others keep theirs); false without one.
  bool MapViewIntoViewport(MqView* view);

  // Render contexts made from now on ask for quad-buffer stereo.
  void SetStereoRequested(bool on) { m_bStereoRequested = on; }
  bool IsStereoRequested() const { return m_bStereoRequested; }
  // Some view received a stereo render context: the request is on and the OpenGL of the
  // display offers quad-buffer stereo.
  bool HasStereoContext() const;
  // Whether an OpenGL context with quad-buffer stereo can be made here.
  static bool IsStereoCapable();
  // Views shown from now on draw without the display's GL.
  void SetSoftwareRendering(bool on) { m_bSoftwareRendering = on; }
  bool IsSoftwareRendering() const { return m_bSoftwareRendering; }

 protected:
  // Where the display offers no GL (a command file run headless on Qt's offscreen
  // platform) the view widgets draw into an off-screen context instead, so that the views
  // still have their window sizes and can be drawn and exported.
  KxQAPIViewWidget* CreateViewWidget(QWidget* parent, int index) override;

 private:
  bool m_bStereoRequested = false;
  bool m_bSoftwareRendering = false;
};
