#pragma once
// The preferences dialog: the user's persistent preferences, each one settings key. The
// keys are read into the widgets when the dialog is made; OK writes every key, applies
// highlighting, box-locator radius, flip-book, wheel zoom and the logo to the open views
// and cases, and accepts. Cancel and the close button write and apply nothing. What the
// main window re-applies after an accepted run it reads back from the settings.
#include "KxArray.h"                   // the two lists are held by value
#include "MqPreferencesDialog_base.h"  // base class

class KxQColorWell;
class KxQDoubleValidator;
class KxString;
class MqDocInfo;

class MqPreferencesDialog : public MqPreferencesDialog_base {
  Q_OBJECT
 public:
  MqPreferencesDialog(QWidget* parent = nullptr, const char* name = nullptr, bool modal = false,
                      Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqPreferencesDialog() override;

  // Absent keys leave their widgets as they are (the cloud address and the ODB
  // conversion excepted); stored values outside a widget's range are not taken.
  void ReadSettings();
  // Every key in the order of the preferences table. An empty or out-of-range maximum
  // frame rate keeps the stored one.
  void WriteSettings();
  // Highlight mode to every frame set; box-locator radius, flip-book and wheel zoom to
  // every view; the logo reloaded in every view ("Unable to load logo image" through the
  // user-interface link when one cannot be read); then a redraw.
  void ApplyToViews();
  bool FillDocInfo(MqDocInfo* info);

  // The address of the cloud service when "TarvolkCloud/URL" is absent and for the
  // Default button: the setting "TarvolkCloud/DefaultURL", empty without one.
  static KxString GetDefaultCloudUrl();
  // "dialog_MqPreferencesDialog.html".
  static KxString GetHelpPage();

 protected slots:
  void slotLogoFilenameBrowse();
  void slot3DConnexion3DMouseRotSensReset();
  void slot3DConnexion3DMouseTransSensReset();
  void slotHelp();
  void slotOK();
  void slotFoldsPreferences();
  void slotSetDefaultCloudUrl();

 private:
  KxStringArray m_asImageFormats;
  KxStringArray m_asViewDirections;
  int m_iMinFPS = 1;
  int m_iMaxFPS = 100;
  KxQColorWell* m_pBackgroundColorWell = nullptr;
  KxQColorWell* m_pTextColorWell = nullptr;
  KxQColorWell* m_pMeshColorWell = nullptr;
  KxQDoubleValidator* m_pRotSensValidator = nullptr;
  KxQDoubleValidator* m_pTransSensValidator = nullptr;
};
