#pragma once
// The animation set-up dialogs on the active view: occurrences of its case (MqAnimSetup),
// mode shapes, particle traces and a cut plane swept through the model. Each runs the
// matching "animation" command, so the set-up is recorded in the command log. The views
// page lists the other views that can animate along; checked ones take part.
#include "MqAnimSetupCutplane_base.h"       // base class
#include "MqAnimSetupModeShape_base.h"      // base class
#include "MqAnimSetupParticleTrace_base.h"  // base class
#include "MqAnimSetup_base.h"               // base class

class KxIntArray;
class KxString;

class MqAnimSetup : public MqAnimSetup_base {
  Q_OBJECT
 public:
  MqAnimSetup(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
  ~MqAnimSetup() override;
  // The page F1 opens ("animation_setup.html"), written by the documentation writer.
  static const char* GetHelpPage() { return "animation_setup.html"; }

  // The state animation of the chosen occurrences ("animation setup", or "animation
  // setupman" for a hand-picked list); the caller runs it after acceptance. The speed
  // field, when it holds a positive number, becomes the active view's frame rate.
  int Apply();

 public slots:
  void slotApply() override;
  void slotSelectAllCompatibleViews();
  void slotHelp();

 protected slots:
  void slotSelectAllStates();
  void slotManualToggled(bool manual);
  void slotFromChanged(int value);
  void slotToChanged(int value);

 private:
  // The estimate of the memory the chosen frames take, in the disabled field.
  void UpdateMemoryEstimate();

  int m_iNumOccurrences = 0;
  double m_dFrameBytes = 0.0;
};

class MqAnimSetupModeShape : public MqAnimSetupModeShape_base {
  Q_OBJECT
 public:
  MqAnimSetupModeShape(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
  ~MqAnimSetupModeShape() override;
  // The page F1 opens ("animation_modeshape.html"), written by the documentation writer.
  static const char* GetHelpPage() { return "animation_modeshape.html"; }

 public slots:
  void SelectAll();
  // "animation modeshape" with the dialog's values.
  void Apply();
  void slotHelp();
};

class MqAnimSetupParticleTrace : public MqAnimSetupParticleTrace_base {
  Q_OBJECT
 public:
  MqAnimSetupParticleTrace(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
  ~MqAnimSetupParticleTrace() override;
  // The page F1 opens ("animation_particletrace.html"), written by the documentation writer.
  static const char* GetHelpPage() { return "animation_particletrace.html"; }

 public slots:
  void SelectAll();
  // "animation particletrace" with the dialog's values.
  void Apply();
  void slotHelp();
};

class MqAnimSetupCutplane : public MqAnimSetupCutplane_base {
  Q_OBJECT
 public:
  MqAnimSetupCutplane(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags);
  ~MqAnimSetupCutplane() override;
  // The page F1 opens ("animation_cutplane.html"), written by the documentation writer.
  static const char* GetHelpPage() { return "animation_cutplane.html"; }

 public slots:
  // "animation cutplane" with the chosen cut plane; the dialog closes accepted when
  // the command succeeded and stays open otherwise. A distance that is not a number is
  // reported and nothing runs.
  void OK();
  void slotHelp();
};
