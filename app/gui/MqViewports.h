#pragma once
// The main window's viewports: one to four view widgets in splitters, each in a container.
// Each view learns the widget it sits in, so that it knows whether it is shown.
//
// Configurations (view slots in reading order, slot 0 top left) and their keywords of
// "view viewportcfg": 1 one view "1"; 2 one above the other "2v"; 3 side by side "2h";
// 4 one on top, two below "3v"; 5 two on top, one below; 6 one on the left, two stacked
// on the right "3h"; 7 two stacked on the left, one on the right; 8 two rows of two "4";
// 9 two columns of two.
#include <memory>  // std::unique_ptr

#include "KxQViewports.h"  // base class

class KxRenderContextWin;
class MqView;
class MqViewManager;

class MqViewports : public KxQViewports {
  Q_OBJECT
 public:
  // Containers on, software rendering and stereo off, no configuration yet (0).
  explicit MqViewports(QWidget* parent, const char* name = nullptr);
  ~MqViewports() override;

  void AssignViews(KxViewManager* manager, const KxIntArray* ids,
                   const KxIntArray* preferred) override;
  // Shows the view in the widget. A view shown in another slot swaps places with the
  // widget's own view. True.
  bool ShowViewInWidget(MqView* view, KxQAPIViewWidget* widget);
  // True when a slot shows the view already; else it goes into the first free slot, or
  // in place of the view the manager says to replace (false when there is none).
  bool MapViewIntoViewport(MqView* view, MqViewManager* manager);

  // Both take effect when the widgets are made again (the next configuration set).
  void SetStereo(bool on) { m_bStereo = on; }
  bool GetStereo() const { return m_bStereo; }
  void SetSoftwareRendering(bool on) { m_bSoftwareRendering = on; }
  bool GetSoftwareRendering() const { return m_bSoftwareRendering; }
  // Some slot shows a view whose render context has a stereo pixel format.
  bool IsStereoCapable() const;

 protected:
  // A view widget "pMqAPIViewWidget<slot>" with a double-buffered render context that
  // follows the software and stereo flags; null (the slot stays empty) when no context
  // can be made. Where the display offers no GL (a command file run headless on Qt's
  // offscreen platform) the widgets draw into one off-screen context that the viewports
  // make with the first widget and keep, so that the views still have their window sizes
  // and can be drawn and exported. Nobody sees that context's pixels, and every draw
  // starts from a reset state, so one serves all slots: a run that draws nothing does not
  // pay for a GL context per slot.
  KxQAPIViewWidget* CreateViewWidget(QWidget* parent, int index) override;

 private:
  // The off-screen context the widgets share, or null (made with the first widget).
  KxRenderContextWin* SharedOffscreenContext();

  bool m_bSoftwareRendering = false;
  bool m_bStereo = false;
  std::unique_ptr<KxRenderContextWin> m_pOffscreenContext;
};
