#pragma once
// The custom legends dialog: edits a legend of levels with their own colours, starting from
// the colour legend of a case's scalar result, applies it to that legend, and stores
// legends in the user's file (MqCustomLegendsManager) or takes a stored one for editing.
#include <QColor>

#include "MqCustomLegend.h"              // the legend being edited
#include "MqCustomLegendsDialog_base.h"  // base class

class KxColorLegend;
class KxFrameSet;
class MqCustomLegendsManager;

class MqCustomLegendsDialog : public MqCustomLegendsDialog_base {
  Q_OBJECT
 public:
  explicit MqCustomLegendsDialog(QWidget* parent = nullptr, const char* name = nullptr,
                                 bool modal = false, Qt::WindowFlags flags = Qt::WindowFlags());
  ~MqCustomLegendsDialog() override;

  // Remembers the legend and its frame set, takes the legend's range and levels as the
  // legend to edit and lists the stored legends. False without a legend, a frame set or
  // the application's stored legends; the dialog then applies nothing.
  bool SetLegend(KxColorLegend* legend, KxFrameSet* frameSet);

  // The legend being edited, as the lists show it.
  const MqCustomLegend& GetEditedLegend() const { return m_edited; }

  // Runs the dialog modally over the main window for the legend; the runner the scalar
  // sheets use in an interactive run.
  static void Run(KxColorLegend* legend, KxFrameSet* frameSet);

 protected slots:
  // Writes the edited levels into the case's legend, redraws its fringes and its views.
  void slotApply();
  // The selected stored legend becomes the edited one.
  void slotSelect();
  // The colour of new levels; it also recolours the selected level.
  void slotColor();
  // A level of the typed range and the current colour, inserted where it belongs.
  void slotAddLevel();
  void slotDeleteLevel();
  // Stores a copy of the edited legend under its name (replacing a stored legend of that
  // name) and writes the file.
  void slotStoreLegend();
  void slotDeleteLegend();
  void slotDeleteAllLegends();
  // Spreads the edited levels over the range of the case's legend.
  void slotFullRange();
  void slotLegendSelected();
  void slotLevelSelected();
  void slotLevelFromTextChanged();
  void slotLevelToTextChanged();
  void slotLegendNameChanged();

 protected:
  // Asks for a colour starting from `current`; an invalid colour means cancelled.
  virtual QColor ChooseColor(const QColor& current);

 private:
  void FillLegendList();
  void FillLevelList();
  void UpdateButtons();
  // The typed range; false unless both fields hold numbers and from lies below to.
  bool TypedRange(float* from, float* to) const;
  // Writes the stored legends; tells the user when that fails.
  void SaveStoredLegends();
  int SelectedRow(const class QTreeWidget* list) const;

  KxColorLegend* m_pLegend = nullptr;
  KxFrameSet* m_pFrameSet = nullptr;
  MqCustomLegendsManager* m_pStored = nullptr;
  MqCustomLegend m_edited;
  QColor m_color = QColor(128, 128, 128);
};
