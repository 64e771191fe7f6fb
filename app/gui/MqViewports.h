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

 protected:
  // Where the display offers no GL (a command file run headless on Qt's offscreen
  // platform) the view widgets draw into an off-screen context instead, so that the views
  // still have their window sizes and can be drawn and exported.
  KxQAPIViewWidget* CreateViewWidget(QWidget* parent, int index) override;
};
