/*
 * Creates, deletes and exports particle traces, which are the properties objects of class 4096 in
 * the active case. New makes the object, applies its values and builds the display model before it
 * selects and logs it; Delete clears an object's traces before removing the object; ExportData
 * writes the traces of the current frame as text. The kind helpers translate between words and the
 * numbers 1, 2 and 4. A command that stops early writes no log entry.
 */
#include "MqCMParticleTrace.h"

#include <QCoreApplication>

#include <vector>

#include "KxASCIIFile.h"
#include "KxCommandHandlerBase.h"
#include "KxDisplayParticleTrace.h"
#include "KxFrame.h"
#include "KxFrameSet.h"
#include "KxFrameGenerator.h"
#include "KxQString.h"
#include "KxViewManager.h"
#include "MqGlobals.h"
#include "MqRefusal.h"
#include "MqObjectClass.h"
#include "MqObjectClassManager.h"
#include "MqPOParticleTrace.h"
#include "MqSettings.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseOCManager.h"
#include "MqViewManager.h"

namespace {
// Looks the word up in the installed translation, so the kind words are compared and shown in the
// program's current language.
KxString TraceTr(const char* text)
{
  return KxQToKxString(QCoreApplication::translate("MqApplication", text));
}
}  // namespace

MqCMParticleTrace::MqCMParticleTrace() : MqCommandModule(4096)
{
  SetClassName("MqCMParticleTra");
}

MqCMParticleTrace::~MqCMParticleTrace() = default;

// Case and surrounding blanks do not count: with untranslated words, " BOX " gives 4. Blank and
// unknown words both fall back to 1, so a caller that must tell them from a real kind asks
// IsKindWord.
int MqCMParticleTrace::KindOfWord(const KxString& word)
{
  const KxString lower = word.Trimmed().ToLower();
  if (lower.IsBlank()) return 1;
  if (lower == TraceTr("Basic").ToLower() || lower == TraceTr("Single").ToLower()) return 1;
  if (lower == TraceTr("Rectangle").ToLower()) return 2;
  if (lower == TraceTr("Box").ToLower()) return 4;
  return 1;
}

// A blank word is no kind here, although KindOfWord reads it as 1. A kind word added there has to
// be added to this list too.
bool MqCMParticleTrace::IsKindWord(const KxString& word)
{
  const KxString lower = word.Trimmed().ToLower();
  for (const char* kind : {"Basic", "Single", "Rectangle", "Box"})
    if (lower == TraceTr(kind).ToLower()) return true;
  return false;
}

KxString MqCMParticleTrace::KindName(int kind)
{
  return TraceTr(kind == 1 ? "Single" : kind == 2 ? "Rectangle" : kind == 4 ? "Box" : "Unknown");
}

int MqCMParticleTrace::New(const KxString& name, int kind)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100140);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  if (!viewCase) return 17;
  // Refused before anything is created, so there is no object to take back.
  if (kind == 2)
    return ReportError(u"%s", u"Error adding new rectangle particle trace, not yet supported type");
  MqObjectClass* traces =
      viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(4096) : nullptr;
  if (!traces) return 17;
  int index = -1;
  auto* trace = dynamic_cast<MqPOParticleTrace*>(traces->AddCreatePropertiesObject(-1, &index));
  if (!trace) return ReportError(u"%s", u"Error adding new particle trace, out of memory");
  const KxString unique =
      traces->MakeUniqueName(name.IsBlank() ? KindName(kind == 4 ? 4 : 1) : name.Trimmed());
  // A blank name becomes the kind's own word, and MakeUniqueName settles clashes with existing
  // traces. Every kind other than 4 is treated as a single point here.
  trace->SetName(unique);
  trace->SetClassSubType(kind == 4 ? 4 : 1);
  trace->Init(-1);
  // The values must exist before they can be read, and be read before they are applied.
  trace->CreateValues();
  trace->ReadAllValues();
  // The values go to the library at once: a single point makes its trace with the first
  // of them, so the new object is traced before any setting changes.
  trace->ApplyAllValues();
  if (!viewCase->GetFrameGenerator() ||
      !viewCase->GetFrameGenerator()->GenerateDisplayModel(nullptr, -1, false, false))
    return ReportError(u"%s", u"Error generating display model");
  MqUILink* link = GetUILink();
  traces->SelectObject(index, true, false, false);
  if (link) {
    link->ObjectSelectionChanged(4096);
    link->ObjectAddedDeleted(4096);
  }
  // The log takes the name the object really got, which can differ from the one asked for.
  LogCommandFormat(u"\"%s\", %s", ~unique, ~KindName(kind));
  MqSettings* settings = MqGetSettings();
  bool on = false;
  // The parts change their display only when the setting can be read and is on; a missing setting
  // leaves them as they are.
  MqObjectClass* parts = viewCase->GetOCManager()->GetClass(8);
  if (settings && parts &&
      settings->ReadBool(KxString(u"Preferences/NewParticleTraceShowAsOutline"), &on) && on)
    parts->ApplyIntCommand(64, 3, MqObjectClass::kApplyToAll);
  return ReportInfo(u"Created new particle trace \"%s\"", ~unique);
}

int MqCMParticleTrace::Delete(const KxString& name, bool bestMatch)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100141);
  if (!IsProjectLoaded()) return 17;
  MqViewCase* viewCase = GetActiveViewCase(true);
  MqObjectClass* traces =
      viewCase && viewCase->GetOCManager() ? viewCase->GetOCManager()->GetClass(4096) : nullptr;
  if (!traces) return 17;
  // Filled by FindByName; a negative result ends the command, so the front() calls below count on
  // at least one entry otherwise.
  std::vector<int> found;
  if (traces->FindByName(name, bestMatch, &found) < 0)
    return ReportError(u"Couldn't find any particle traces matching name \"%s\"", ~name);
  if (found.size() > 1)
    ReportWarning(u"Multiple (%d) particle traces matching name, selecting first match",
                  int(found.size()));
  MqPropertiesObject* object = traces->GetPropertiesObject(found.front());
  // The name is copied now because the message and the log need it after the object has been
  // removed.
  const KxString objectName = object->GetName();
  if (auto* trace = dynamic_cast<MqPOParticleTrace*>(object)) trace->RemoveTraces();
  traces->RemovePropertiesObject(found.front());
  if (MqUILink* link = GetUILink()) {
    link->ObjectAddedDeleted(4096);
    link->ObjectSelectionChanged(4096);
  }
  if (MqViewManager* views = GetViewManager()) views->RedrawAll(false);
  ReportInfo(u"Particle trace \"%s\" deleted.", ~objectName);
  LogCommandQuoted(objectName);
  return 256;
}

int MqCMParticleTrace::ExportData(const KxString& fileName)
{
  KxCommandHandlerCount count(m_pHandler);
  m_pHandler->SetCurrentCommandID(100142);
  if (!IsProjectLoaded()) return 17;
  MqView* view = GetActiveView(true);
  if (!view) return 17;
  const KxFrame* frame = view->GetCurrentFrame();
  if (!frame) return 17;
  // Traces changed since the last drawing are computed first: without a window nothing
  // has drawn them yet.
  if (KxFrameSet* frameSet = view->GetCurrentFrameSet())
    frameSet->ComputeParticleTraces(nullptr, false, nullptr);
  // Checked before the file is opened, so an export without traces leaves an existing file of that
  // name alone.
  const int traces = frame->GetNumDisplayParticleTraces();
  if (traces == 0) return ReportError(u"%s", u"No traces found in current frame");
  if (const KxString why = MqWriteRefusal(fileName); !why.IsBlank())
    return ReportError(u"Cannot create file \"%s\": %s", ~fileName, ~why);
  KxASCIIFile file;
  // A new file, which takes the place of one at the name only when whole.
  if (!file.OpenReplacing(fileName, KxFile::WRITE | KxFile::CREATE | KxFile::TEXT))
    return ReportError(u"Cannot create file \"%s\": %s", ~fileName, ~MqWriteFailure(file));
  // Each write call stands to the left of the &&, so it runs even after an earlier failure, while
  // one failure keeps the flag false to the end.
  bool written = true;
  for (int t = 0; t < traces; t++) {
    // The heading comes before the null test, so trace numbers always follow the frame's index
    // plus one; a null entry leaves a heading without points.
    written = file.WriteForm(u"#TRACE %d\n", t + 1) && written;
    const KxDisplayParticleTrace* trace = frame->GetDisplayParticleTrace(t);
    if (!trace) continue;
    // The scalar and vector columns appear only when the trace has the arrays. A point at time 0.5
    // and position (1, 2, 3) with scalar 7 gives 0.5 padded to eight characters, the position in
    // angle brackets, then 7.
    const bool scalars = trace->GetMapScalarArray() != nullptr;
    const bool vectors = trace->GetMapVectorArray() != nullptr;
    for (int i = 0; i < trace->GetNumPoints(); i++) {
      const KxVector& p = trace->GetPosition(i);
      written = file.WriteForm(u"%8g   <%g %g %g>", double(trace->GetTime(i)), double(p.x),
                               double(p.y), double(p.z)) &&
                written;
      if (scalars) written = file.WriteForm(u"  %g", double(trace->GetMapScalar(i))) && written;
      if (vectors) {
        const KxVector v = trace->GetMapVector(i);
        written = file.WriteForm(u"  <%g %g %g>", double(v.x), double(v.y), double(v.z)) && written;
      }
      written = file.WriteForm(u"\n") && written;
    }
  }
  // A full disk or a lost file shows at the flush and the close: the export then failed.
  written = file.Flush() && written;
  // A failed write left its error on the file: the close then keeps nothing of it.
  if (!file.Close() || !written)
    return ReportError(u"Cannot write file \"%s\": %s", ~fileName, ~MqWriteFailure(file));
  // The message shows the path that WrittenPath returns, while the log keeps the name as it was
  // given.
  ReportInfo(u"Particle trace data exported to file \"%s\".", ~WrittenPath(fileName));
  LogCommandQuoted(fileName);
  return 256;
}
