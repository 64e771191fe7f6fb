#pragma once
// The "view" commands of the active view: camera and navigation, projection, rotation
// point, move-as drawing style, picking switches, spinning, synchronous navigation and
// the two stereo modes.
#include "MqCommandModule.h"  // base class

class KxVector;
class MqCopyViewItems;
class MqObjectClass;

class MqCMView : public MqCommandModule {
 public:
  MqCMView();
  ~MqCMView() override;

  // Switches are three-state: 0 off, 1 on, anything else toggles.
  int SetSyncNavigation(unsigned char on);
  int WalkNavigation();
  int ZoomNavigation();
  // 4 when the word holds "out", 1 when it holds "box", else 0.
  static int MoveAsStyle(const KxString& word);
  int SetMoveAs(int style);
  // Values above 2.99e38 were not given: the zoom then stays as it is.
  // `vectorsGiven` of eye, reference point and up vector were written; the up vector
  // left out is the camera's current one.
  int LookAt(const float spec[9], float zoom, int vectorsGiven = 3);
  // "on..." perspective, "of..." parallel (with case), anything else toggles.
  int SetPerspective(const KxString& text);
  int SetAutoRotationPoint(unsigned char on);
  int SetRotationPoint(const KxVector& point);
  int ShowRotationPoint(unsigned char on);
  int ResetView();
  int FrameModel();
  int ViewFrom(const KxVector& direction);
  int ViewFromActiveCut();
  int SetObjectSelection(unsigned char on);
  int SetContinuousPicking(unsigned char on);
  int SetSpin(unsigned char on);
  // "1", "2v", "2h", "3v", "3h" or "4" (trimmed, any case) picks the viewport layout;
  // other text changes nothing. 256 in every case.
  int SetViewportConfiguration(const KxString& text);
  // The unset switch is refused with "Illegal parameter".
  int EnableStereo(unsigned char on);
  int EnableSideBySideStereo(unsigned char on);

  // ---- the views as objects. Each finds its view or case by name in the project's
  // classes (best match takes the first of several, with a warning).
  // Makes the view current, mapping it into a viewport when it is not shown.
  int Activate(const KxString& name, bool bestMatch);
  // Selects the active view alone: 256 when the selection changed, 257 when not.
  int ActiveSelect();
  // Shows the case in the selected views (all views with `allViews`); without a selection
  // in the active view. A view that refuses it is named in a warning.
  int AssignCase(const KxString& name, bool bestMatch, bool allViews);
  // A view with the lowest free ID, named uniquely ("New View" when blank) and selected.
  int NewView(const KxString& name);
  // Adds the case to (or removes it from) the cases drawn superimposed on the case of the
  // first selected view, else of the active view.
  int AddAdditionalCase(const KxString& name, bool bestMatch = true);
  int RemoveAdditionalCase(const KxString& name, bool bestMatch = true);

  // ---- removing views and their logos.
  // Deletes the one view the name matches; 17 when none or several match.
  int DeleteView(const KxString& name, bool bestMatch);
  // The corner words "TL", "BL", "TR", "BR", "FS" (any case, blank "TR") as the logo
  // positions 0 to 4; -1 for any other word.
  static int LogoCorner(const KxString& word);
  // Draws the image file (loaded into the image store when it is not there) in the
  // active view; the scalings are taken as absolute values.
  int DrawLogo(const KxString& fileName, int corner, float xScale, float yScale, int xOffset,
               int yOffset);
  int RemoveLogo();
  // The active view takes the settings of the source view (best match) that the switches
  // allow, and its case makes its model again.
  int CopySettings(const KxString& name, const MqCopyViewItems& items);

 private:
  int Navigation(int commandID, bool zoom);
  int ChangeAdditionalCase(const KxString& name, bool bestMatch, bool add);
  // The ID of the object the name finds in the class, with a warning when it finds
  // several; -1 after the error "Couldn't find any <kind> matching name" when none (also
  // without the class or a view manager). `kind` is the plural, such as u"views".
  int FindObjectID(MqObjectClass* objectClass, const char16_t* kind, const KxString& name,
                   bool bestMatch);
  // The same in the view class and the case class.
  int FindViewID(const KxString& name, bool bestMatch);
  int FindCaseID(const KxString& name, bool bestMatch);
  // Stereo works best in walk navigation and perspective: the view is switched there;
  // the two flags tell what changed.
  void PrepareForStereo(MqView* view, bool* navigation, bool* projection);
  // One warning that lists what PrepareForStereo changed in the views named.
  void ReportStereoChanges(const char16_t* where, bool navigation, bool projection);
  void ReportStereoProperties();
};
