#pragma once
// The "cutplane" commands of the active case's cut-plane objects.
#include "MqCMSceneItems.h"  // base class

class MqView;
class MqViewCase;

class MqCMCutplane : public MqCMSceneItemModule {
 public:
  MqCMCutplane();
  ~MqCMCutplane() override;

  // The information report of the first selected cut plane of the active view's case, as
  // plain text in one message. Nothing is logged.
  int Info();

  // On: a cut plane "ViewClip_<view ID>" follows the active view's camera and clips what
  // lies before it (once per view). Off: that view's plane is deleted.
  int ClipView(bool on);
  // Pictures of a temporary cut plane swept through the box of the model (part < 0) or
  // of that part of the current frame, nx, ny and nz slices along the axes, each saved
  // as "<base>_X_<k>.png" (and Y, Z). The temporary planes leave the case whatever the
  // outcome.
  int ExportSlices(const KxString& base, int nx, int ny, int nz, int part, int width, int height);

 private:
  int EnableViewClip(MqView* view, MqViewCase* viewCase);
  int DisableViewClip(MqView* view, MqViewCase* viewCase);
};
