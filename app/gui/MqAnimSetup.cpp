/*
 * Holds four dialogs that set up an animation of the active view: over its states, as a mode
 * shape, as particle traces or by moving a cut plane. Each constructor fills the widgets once from
 * the active view or its case, and a later change of view does not refresh them. Applying collects
 * the widgets' values and passes them to the animation module of the command handler, which does
 * the work. The helpers at the top are shared by the dialogs. Views, cut planes and manually
 * picked occurrences are handed to the module by name, so the texts shown in the lists are also
 * the data.
 */
#include "MqAnimSetup.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDoubleValidator>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

#include "KxAnimationControl.h"
#include "KxArray.h"
#include "KxBoundingBox.h"
#include "KxDatabase.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabaseMetaData.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxQString.h"
#include "KxQUtils.h"
#include "KxString.h"
#include "MqCMAnimation.h"
#include "MqCommandHandler.h"
#include "MqGlobals.h"
#include "MqMainWindow.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqPropertiesObject.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "MqViewManager.h"

namespace {

// Null while there is no command handler; the callers test for it and then leave the animation as
// it is.
MqCMAnimation* MqAnimSetupModule()
{
  MqCommandHandler* handler = MqGetCommandHandler();
  return handler ? &handler->GetAnimationModule() : nullptr;
}

// The action is owned by the dialog and must be added to it, or its shortcut would not be active
// there. The connection keeps its own copy of `help` and ends with the dialog, so a lambda that
// captures the dialog is not called after it is gone.
void MqAnimSetupConnectHelp(QDialog* dialog, const std::function<void()>& help)
{
  auto* action = new QAction(dialog);
  action->setShortcut(QKeySequence(Qt::Key_F1));
  dialog->addAction(action);
  QObject::connect(action, &QAction::triggered, dialog, help);
}

void MqAnimSetupShowHelp(const char* page)
{
  if (MqMainWindow* window = MqGetMainWindow()) window->ShowHelp(KxString(page));
}

// One checkable row per view the dialog offers, all unchecked.
void MqAnimSetupFillViews(QTreeWidget* list, const KxIntArray& ids)
{
  list->clear();
  MqViewManager* views = MqGetViewManager();
  for (int i = 0; views && i < ids.GetCount(); i++) {
    MqView* view = views->GetViewByID(ids[i]);
    // An id whose view no longer exists gets no row.
    if (!view) continue;
    auto* item = new QTreeWidgetItem(list, QStringList(KxQToQString(view->GetName())));
    // The flags leave out ItemIsSelectable, so a row reacts through its check box alone, which is
    // the state MqAnimSetupCheckedViews reads.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
  }
}

void MqAnimSetupCheckAll(QTreeWidget* list)
{
  for (int i = 0; i < list->topLevelItemCount(); i++)
    list->topLevelItem(i)->setCheckState(0, Qt::Checked);
}

// The checked views as the commands take them: each name in double quotes, blank
// separated. A name holding a double quote cannot be written so and is left out.
KxString MqAnimSetupCheckedViews(const QTreeWidget* list)
{
  QStringList names;
  for (int i = 0; i < list->topLevelItemCount(); i++) {
    const QTreeWidgetItem* item = list->topLevelItem(i);
    const QString name = item->text(0);
    if (item->checkState(0) == Qt::Checked && !name.contains(QLatin1Char('"')))
      names << QLatin1Char('"') + name + QLatin1Char('"');
  }
  // With no view checked this is an empty string.
  return KxQToKxString(names.join(QLatin1Char(' ')));
}

QString MqAnimSetupResultName(const KxDataResultInfoINPArray& list, int id)
{
  // A negative id stands for no result and skips the search. It gives the same empty name as an id
  // that is not in the list, and the caller leaves empty names out.
  for (int i = 0; id >= 0 && i < list.GetSize(); i++)
    if (const KxDataResultInfo* info = list.GetAt(i); info && info->GetID() == id)
      return KxQToQString(info->GetName());
  return QString();
}

// The view, case, database and result labels that two of the dialogs share: the results
// are the fringe scalar and the displacement the case shows, "None" without either.
void MqAnimSetupFillLabels(QLabel* view, QLabel* viewCase, QLabel* loadCase, QLabel* results)
{
  MqView* active = MqGetActiveView();
  MqViewCase* shown = MqGetActiveViewCase();
  const KxDatabase* database = shown ? shown->GetDatabase() : nullptr;
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  view->setText(active ? KxQToQString(active->GetName()) : QString());
  viewCase->setText(shown ? KxQToQString(shown->GetName()) : QString());
  loadCase->setText(database ? KxQToQString(database->GetName()) : QString());
  QStringList names;
  // `meta` can be set only when there is a case with a database, so `shown` needs no test of its
  // own inside this block.
  if (meta) {
    for (const QString& name :
         {MqAnimSetupResultName(meta->m_apScalarInfo, shown->GetFringeScalarID()),
          MqAnimSetupResultName(meta->m_apDisplacementInfo, shown->GetDisplacementID())})
      if (!name.isEmpty()) names << name;
  }
  results->setText(names.isEmpty() ? QCoreApplication::translate("MqAnimSetup", "None")
                                   : names.join(QStringLiteral(", ")));
}

// The occurrence names of the case, in the order of its current group.
QStringList MqAnimSetupOccurrenceNames(MqViewCase* viewCase, KxIntArray* ids)
{
  // The returned names run parallel to `ids`: entry i of one belongs to entry i of the other.
  // Without a case the list is empty and `ids` is left untouched.
  QStringList names;
  if (!viewCase) return names;
  viewCase->GetStateIDs(ids, true);
  const KxDatabase* database = viewCase->GetDatabase();
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  for (int i = 0; i < ids->GetCount(); i++) {
    // The position counted from 1 stands in when the metadata has no entry for the state, so the
    // third occurrence is then called "3". The list thus has one name per id, which the dialog
    // relies on when it turns positions into frame numbers.
    QString name = QString::number(i + 1);
    for (int k = 0; meta && k < meta->m_apStateInfo.GetSize(); k++) {
      const KxDataStateInfo* state = meta->m_apStateInfo.GetAt(k);
      if (state && state->m_iID == (*ids)[i]) name = KxQToQString(state->m_sName);
    }
    names << name;
  }
  return names;
}

void MqAnimSetupFillFPS(QLineEdit* edit)
{
  MqView* view = MqGetActiveView();
  if (view)
    edit->setText(QString::number(double(view->GetAnimationControl()->GetFramesPerSecond())));
}

void MqAnimSetupApplyFPS(const QLineEdit* edit)
{
  // Text that is not a number, or a rate outside the range above 0 up to 1000, is ignored without
  // a message. The view then keeps its rate and the caller goes on with the setup.
  bool ok = false;
  const double fps = edit->text().trimmed().toDouble(&ok);
  MqView* view = MqGetActiveView();
  if (ok && fps > 0.0 && fps <= 1000.0 && view)
    view->GetAnimationControl()->SetFramesPerSecond(float(fps), true);
}

// The bytes one frame of the case takes: the positions, normals and one value of each
// node drawn, and the node indices of the polygons. Zero before the case has a frame.
double MqAnimSetupFrameBytes(const MqViewCase* viewCase)
{
  // The first frame stands for all of them; the estimate multiplies its size by the number of
  // frames.
  const KxFrame* frame = viewCase && viewCase->GetNumFrames() > 0 ? viewCase->GetFrame(0) : nullptr;
  if (!frame) return 0.0;
  // With four-byte floats this is 28 bytes per node. With four-byte indices too, 1000 nodes and
  // 4000 polygon node indices give 28000 + 16000 = 44000 bytes.
  const double perNode = 3.0 * sizeof(float) + 3.0 * sizeof(float) + sizeof(float);
  return double(frame->GetNumDisplayNodes()) * perNode +
         double(frame->GetNumPolygonNodeIndices()) * sizeof(int);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// State animation

MqAnimSetup::MqAnimSetup(QWidget* parent, const char* name, bool modal, Qt::WindowFlags flags)
    : MqAnimSetup_base(parent, name, modal, flags)
{
  connect(m_pSelAllVCsButton, &QPushButton::clicked, this,
          &MqAnimSetup::slotSelectAllCompatibleViews);
  MqAnimSetupConnectHelp(this, [this]() { slotHelp(); });
  connect(m_pSelAllStatesButton, &QPushButton::clicked, this, &MqAnimSetup::slotSelectAllStates);
  connect(m_pCheckBoxSelectStatesManually, &QCheckBox::toggled, this,
          &MqAnimSetup::slotManualToggled);

  MqAnimSetupFillLabels(m_pViewText, m_pViewCaseText, m_pLoadCaseText, m_pResultsText);
  MqViewCase* viewCase = MqGetActiveViewCase();
  KxIntArray ids;
  // The list, both combo boxes and the spin boxes are filled from this one sequence. Row i is
  // occurrence i + 1 in the spin boxes and index i for the module.
  const QStringList names = MqAnimSetupOccurrenceNames(viewCase, &ids);
  m_iNumOccurrences = names.size();
  m_pOccurrenceCountText->setText(QString::number(m_iNumOccurrences));
  m_pListViewStates->clear();
  for (const QString& occurrence : names)
    new QTreeWidgetItem(m_pListViewStates, QStringList(occurrence));
  // Without occurrences the spin boxes still get the valid range 1 to 1. m_iNumOccurrences stays
  // 0, which is how UpdateMemoryEstimate tells this apart from a single occurrence.
  const int last = std::max(1, m_iNumOccurrences);
  for (QSpinBox* spin : {m_pFrom, m_pTo, m_pSkipBy}) spin->setRange(1, last);
  m_pComboFrom->clear();
  m_pComboFrom->addItems(names);
  m_pComboTo->clear();
  m_pComboTo->addItems(names);
  m_pFrom->setValue(1);
  m_pTo->setValue(last);
  m_pSkipBy->setValue(1);
  // The combo boxes are set by hand because the slots that make them follow the spin boxes are
  // connected further down.
  m_pComboFrom->setCurrentIndex(0);
  m_pComboTo->setCurrentIndex(last - 1);
  connect(m_pFrom, QOverload<int>::of(&QSpinBox::valueChanged), this,
          &MqAnimSetup::slotFromChanged);
  connect(m_pTo, QOverload<int>::of(&QSpinBox::valueChanged), this, &MqAnimSetup::slotToChanged);
  // A pick in a combo box goes through the spin box, whose slot then sets the combo box again.
  // This does not loop, since activated is emitted for the user's picks and not for
  // setCurrentIndex.
  connect(m_pComboFrom, QOverload<int>::of(&QComboBox::activated), this,
          [this](int index) { m_pFrom->setValue(index + 1); });
  connect(m_pComboTo, QOverload<int>::of(&QComboBox::activated), this,
          [this](int index) { m_pTo->setValue(index + 1); });
  // toggled reports changes only, so the starting state of the widgets is set by a direct call.
  slotManualToggled(false);
  // Measured once here, so a change in the widgets only costs a multiplication. It must be known
  // before the first UpdateMemoryEstimate below.
  m_dFrameBytes = MqAnimSetupFrameBytes(viewCase);
  connect(m_pSkipBy, QOverload<int>::of(&QSpinBox::valueChanged), this,
          [this](int) { UpdateMemoryEstimate(); });
  connect(m_pCheckBoxSelectStatesManually, &QCheckBox::toggled, this,
          [this](bool) { UpdateMemoryEstimate(); });
  connect(m_pListViewStates, &QTreeWidget::itemSelectionChanged, this,
          [this]() { UpdateMemoryEstimate(); });
  UpdateMemoryEstimate();

  MqAnimSetupFillFPS(m_pMaxFPS);
  KxIntArray candidates;
  if (MqViewManager* views = MqGetViewManager())
    views->GetAnimationViewCandidates(MqGetActiveView(), &candidates);
  MqAnimSetupFillViews(m_pListViewCompatibleViews, candidates);
}

MqAnimSetup::~MqAnimSetup() = default;

// Returns 16 when there is no animation module, otherwise the module's own result.
int MqAnimSetup::Apply()
{
  MqCMAnimation* module = MqAnimSetupModule();
  if (!module) return 16;
  // The frame rate is set before the setup runs, and stays set whatever result the setup returns.
  MqAnimSetupApplyFPS(m_pMaxFPS);
  const bool realTime = m_pCheckBoxRealTime->isChecked();
  const KxString views = MqAnimSetupCheckedViews(m_pListViewCompatibleViews);
  if (m_pCheckBoxSelectStatesManually->isChecked()) {
    // In manual mode the range and step are not passed on; the selected rows alone decide, in the
    // order of the list.
    QStringList names;
    for (int i = 0; i < m_pListViewStates->topLevelItemCount(); i++)
      if (m_pListViewStates->topLevelItem(i)->isSelected())
        names << m_pListViewStates->topLevelItem(i)->text(0);
    return module->SetupManual(KxQToKxString(names.join(QLatin1Char(' '))), realTime, views);
  }
  // The spin boxes count from 1 and the module from 0, so From 1 and To 10 are passed as 0 and 9.
  // The step is a distance and is passed unchanged.
  return module->Setup(m_pFrom->value() - 1, m_pTo->value() - 1, m_pSkipBy->value(), realTime,
                       views);
}

void MqAnimSetup::slotApply()
{
  Apply();
}

void MqAnimSetup::slotSelectAllCompatibleViews()
{
  MqAnimSetupCheckAll(m_pListViewCompatibleViews);
}

void MqAnimSetup::slotHelp()
{
  MqAnimSetupShowHelp(MqAnimSetup::GetHelpPage());
}

void MqAnimSetup::slotSelectAllStates()
{
  m_pListViewStates->selectAll();
}

void MqAnimSetup::slotManualToggled(bool manual)
{
  // The list and the range widgets are enabled in opposition, matching the branch that Apply and
  // UpdateMemoryEstimate take.
  m_pListViewStates->setEnabled(manual);
  m_pSelAllStatesButton->setEnabled(manual);
  for (QWidget* widget :
       std::initializer_list<QWidget*>{m_pFrom, m_pTo, m_pSkipBy, m_pComboFrom, m_pComboTo})
    widget->setEnabled(!manual);
}

void MqAnimSetup::slotFromChanged(int value)
{
  m_pComboFrom->setCurrentIndex(value - 1);
  // Keeps From at or below To by pushing the other end along: From 7 with To 5 moves To to 7. That
  // runs slotToChanged, which finds From no longer above To and stops there.
  if (m_pTo->value() < value) m_pTo->setValue(value);
  UpdateMemoryEstimate();
}

void MqAnimSetup::slotToChanged(int value)
{
  m_pComboTo->setCurrentIndex(value - 1);
  // The mirror case: To 3 with From 5 pulls From down to 3.
  if (m_pFrom->value() > value) m_pFrom->setValue(value);
  UpdateMemoryEstimate();
}

void MqAnimSetup::UpdateMemoryEstimate()
{
  int frames = 0;
  if (m_pCheckBoxSelectStatesManually->isChecked()) {
    frames = m_pListViewStates->selectedItems().size();
  } else if (m_iNumOccurrences > 0) {
    const int skip = std::max(1, m_pSkipBy->value());
    // The integer division counts the full steps, and the 1 adds the starting frame. From 1 to 10
    // by 3 gives 9 / 3 + 1 = 4 frames (1, 4, 7, 10); up to 9 it gives 8 / 3 + 1 = 3.
    frames = std::max(0, m_pTo->value() - m_pFrom->value()) / skip + 1;
  }
  const double megabytes = double(frames) * m_dFrameBytes / (1024.0 * 1024.0);
  // Three significant digits, never an exponent: a small model shows its fraction of a MB.
  const int digits =
      megabytes > 0.0 ? std::clamp(2 - int(std::floor(std::log10(megabytes))), 0, 9) : 0;
  // Four frames of 44000 bytes are about 0.16785 MB: the logarithm's floor is -1, which gives 3
  // decimals and the text "0.168". From 100 MB on there are no decimals, and whole digits are not
  // cut. Zero is handled apart because its logarithm is not finite.
  m_pEstMemUsageEdit->setText(QString::number(megabytes, 'f', digits));
  KxQShowTextWhole(m_pEstMemUsageEdit);
}

// ---------------------------------------------------------------------------------------
// Mode shapes

MqAnimSetupModeShape::MqAnimSetupModeShape(QWidget* parent, const char* name, bool modal,
                                           Qt::WindowFlags flags)
    : MqAnimSetupModeShape_base(parent, name, modal, flags)
{
  connect(m_pSelAllVCsButton, &QPushButton::clicked, this, &MqAnimSetupModeShape::SelectAll);
  connect(m_pOkButton, &QPushButton::clicked, this, &MqAnimSetupModeShape::Apply);
  MqAnimSetupConnectHelp(this, [this]() { slotHelp(); });
  MqAnimSetupFillLabels(m_pViewText, m_pViewCaseText, m_pLoadCaseText, m_pResultsText);
  MqViewCase* viewCase = MqGetActiveViewCase();
  const KxFrameGenerator* generator = viewCase ? viewCase->GetFrameGenerator() : nullptr;
  // This counts the generator's frames, the occurrences, while the steps below are the frames of
  // one mode shape's animation.
  m_pOccurrenceCountText->setText(QString::number(generator ? generator->GetNumFrames() : 0));
  m_pStepsSpinBox->setRange(1, 10000);
  const int steps = generator ? generator->GetNumModeShapeFrames() : 0;
  // A count of 0 or 1 shows no motion, so 20 is offered instead. The user can still enter 1, as
  // the range allows it.
  m_pStepsSpinBox->setValue(steps > 1 ? steps : 20);
  // Without a generator the three boxes start unchecked.
  m_pOnlyPositive->setChecked(generator && generator->GetModeShapeOnlyPositive());
  m_pBounce->setChecked(generator && generator->GetModeShapeBounce());
  m_pCheckInterpolateScalars->setChecked(generator &&
                                         generator->GetModeShapeInterpolateScalars() != 0);
  MqAnimSetupFillFPS(m_pMaxFPS);
  KxIntArray candidates;
  if (MqViewManager* views = MqGetViewManager())
    views->GetModeShapeViewCandidates(MqGetActiveView(), &candidates);
  MqAnimSetupFillViews(m_pListViewCompatibleViews, candidates);
}

MqAnimSetupModeShape::~MqAnimSetupModeShape() = default;

void MqAnimSetupModeShape::SelectAll()
{
  MqAnimSetupCheckAll(m_pListViewCompatibleViews);
}

void MqAnimSetupModeShape::Apply()
{
  MqCMAnimation* module = MqAnimSetupModule();
  if (!module) return;
  // The rate goes to the view that is active now, which need not be the one the labels were filled
  // from.
  MqAnimSetupApplyFPS(m_pMaxFPS);
  module->SetupModeShape(m_pStepsSpinBox->value(), m_pOnlyPositive->isChecked(),
                         m_pBounce->isChecked(), m_pCheckInterpolateScalars->isChecked(),
                         MqAnimSetupCheckedViews(m_pListViewCompatibleViews));
}

void MqAnimSetupModeShape::slotHelp()
{
  MqAnimSetupShowHelp(MqAnimSetupModeShape::GetHelpPage());
}

// ---------------------------------------------------------------------------------------
// Particle traces

MqAnimSetupParticleTrace::MqAnimSetupParticleTrace(QWidget* parent, const char* name, bool modal,
                                                   Qt::WindowFlags flags)
    : MqAnimSetupParticleTrace_base(parent, name, modal, flags)
{
  connect(m_pSelAllVCsButton, &QPushButton::clicked, this, &MqAnimSetupParticleTrace::SelectAll);
  connect(m_pOkButton, &QPushButton::clicked, this, &MqAnimSetupParticleTrace::Apply);
  MqAnimSetupConnectHelp(this, [this]() { slotHelp(); });
  m_pStepsSpinBox->setRange(1, 10000);
  // A fixed first value; unlike the mode shape dialog, this one does not read a step count back
  // from the case.
  m_pStepsSpinBox->setValue(10);
  KxIntArray candidates;
  if (MqViewManager* views = MqGetViewManager())
    views->GetParticleTraceViewCandidates(MqGetActiveView(), &candidates);
  MqAnimSetupFillViews(m_pListViewCompatibleViews, candidates);
}

MqAnimSetupParticleTrace::~MqAnimSetupParticleTrace() = default;

void MqAnimSetupParticleTrace::SelectAll()
{
  MqAnimSetupCheckAll(m_pListViewCompatibleViews);
}

void MqAnimSetupParticleTrace::Apply()
{
  // Particle traces take a step count and the views; the frame rate is left alone here.
  if (MqCMAnimation* module = MqAnimSetupModule())
    module->SetupParticleTrace(m_pStepsSpinBox->value(),
                               MqAnimSetupCheckedViews(m_pListViewCompatibleViews));
}

void MqAnimSetupParticleTrace::slotHelp()
{
  MqAnimSetupShowHelp(MqAnimSetupParticleTrace::GetHelpPage());
}

// ---------------------------------------------------------------------------------------
// Cut planes

MqAnimSetupCutplane::MqAnimSetupCutplane(QWidget* parent, const char* name, bool modal,
                                         Qt::WindowFlags flags)
    : MqAnimSetupCutplane_base(parent, name, modal, flags)
{
  connect(m_pOkButton, &QPushButton::clicked, this, &MqAnimSetupCutplane::OK);
  MqAnimSetupConnectHelp(this, [this]() { slotHelp(); });
  MqViewCase* viewCase = MqGetActiveViewCase();
  // Without a case, a manager or the class itself, `planes` is null and the combo box stays empty.
  // OK then finds the index -1 and does nothing.
  MqObjectClass* planes =
      viewCase && viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(32) : nullptr;
  m_pCutplaneComboBox->clear();
  for (int i = 0; planes && i < planes->GetNumPropertiesObjects(); i++)
    if (const MqPropertiesObject* plane = planes->GetPropertiesObject(i))
      m_pCutplaneComboBox->addItem(KxQToQString(plane->GetName()));
  m_pNumAnimationFramesSpinBox->setRange(2, 10000);
  m_pNumAnimationFramesSpinBox->setValue(10);
  // The validator is owned by the edit field. It lets unfinished input such as a lone minus sign
  // stand while the user types, so OK has to parse the text again.
  m_pDeltaEdit->setValidator(new QDoubleValidator(m_pDeltaEdit));
  // A first distance that sweeps the plane across about the model's size.
  KxBoundingBox box;
  KxFrame* frame = viewCase && viewCase->GetNumFrames() > 0 ? viewCase->GetFrame(0) : nullptr;
  float delta = 1.0f;
  // Without a frame, or with an invalid or zero-sized box, the distance stays at 1. Otherwise it
  // is a tenth of the box's size, to go with the 10 frames set above: a size of 50 gives 5.
  if (frame && frame->GetBoundingBox(&box) && box.IsValid()) {
    const float size = box.GetSize().Length();
    if (size > 0.0f) delta = size / 10.0f;
  }
  m_pDeltaEdit->setText(QString::number(double(delta), 'g', 6));
}

MqAnimSetupCutplane::~MqAnimSetupCutplane() = default;

void MqAnimSetupCutplane::OK()
{
  bool ok = false;
  const double delta = m_pDeltaEdit->text().trimmed().toDouble(&ok);
  // The sign is free, so the plane can move either way. The limits keep the value inside what a
  // float can hold, as it is narrowed to one for the module.
  if (!ok || delta < -1e30 || delta > 1e30) {
    QMessageBox::information(this, windowTitle(),
                             tr("Please enter a number for the distance between each frame."));
    return;
  }
  MqCMAnimation* module = MqAnimSetupModule();
  if (!module || m_pCutplaneComboBox->currentIndex() < 0) return;
  const int result = module->SetupCutplane(KxQToKxString(m_pCutplaneComboBox->currentText()),
                                           m_pNumAnimationFramesSpinBox->value(), float(delta));
  // The dialog closes on a result of 256 or more. With a lower one it stays open and keeps the
  // entries, so the user can change them and try again.
  if (result >= 256) accept();
}

void MqAnimSetupCutplane::slotHelp()
{
  MqAnimSetupShowHelp(MqAnimSetupCutplane::GetHelpPage());
}
