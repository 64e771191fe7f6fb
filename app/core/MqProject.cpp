/*
 * Sets up, empties, writes and reads a workspace, a zip archive with one XML document next to what
 * the data manager stores for the databases. Create makes the project's own plot manager and
 * global object classes; Save and Open refuse to run without the classes. Views, cases and
 * databases belong to the application's managers, which Close therefore empties too. Save walks
 * the object classes and adds the state that lives in the views and cases themselves. Open
 * restores in order of dependence: databases, views, cases with their objects, viewports, view
 * state, plots.
 */
#include "MqProject.h"

#include <memory>
#include <new>
#include <string>

#include "KxAnimationControl.h"
#include "KxAnimationFrame.h"
#include "KxDataInterface.h"
#include "KxDatabase.h"
#include "KxDisplayManager.h"
#include "KxErrorCodes.h"
#include "KxFile.h"
#include "KxFrameGenerator.h"
#include "KxNavigationHandler.h"
#include "KxOZipArchive.h"
#include "KxPropertyGroupAPI.h"
#include "KxQBusyGuard.h"
#include "KxViewManager.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"
#include "MqApplicationCore.h"
#include "MqDataManager.h"
#include "MqGlobalOCManager.h"
#include "MqOCCurve.h"
#include "MqOCPart.h"
#include "MqObjectClass.h"
#include "MqOptions.h"
#include "MqPOCurve.h"
#include "MqPOPlot.h"
#include "MqPropertiesObject.h"
#include "MqViewCaseOCManager.h"
#include "MqUILink.h"
#include "MqUILinkWindow.h"
#include "MqPlotManager.h"
#include "MqView.h"
#include "MqViewCase.h"
#include "MqViewCaseManager.h"
#include "MqViewManager.h"

MqProject::MqProject(MqApplicationCore* application) : m_pApplication(application)
{
  SetClassName("MqProject");
}

MqProject::~MqProject()
{
  Close();
}

// Starts from an empty project, since both pointers are set without deleting what they held. After
// a failure the part already made stays in the members, where Close finds it.
bool MqProject::Create()
{
  m_pPlotManager = new (std::nothrow) MqPlotManager();
  if (!m_pPlotManager) return SetError(KX_LOC("MqProject::Create"), KX_ERR_ALLOC, u"");
  m_pGlobalOCManager = new (std::nothrow) MqGlobalOCManager();
  if (!m_pGlobalOCManager) return SetError(KX_LOC("MqProject::Create"), KX_ERR_ALLOC, u"");
  // Both managers are null when there is no application. The project is still created then, but
  // Save and Open return an error for it.
  m_pGlobalOCManager->SetManagers(m_pApplication ? m_pApplication->GetViewManager() : nullptr,
                                  m_pApplication ? m_pApplication->GetFrameSetManager() : nullptr);
  m_pGlobalOCManager->CreateClasses();
  return true;
}

// Without the application's managers the default cases and views are left out and the project
// still counts as created. Only a failed Create is followed by Close here.
bool MqProject::CreateNew(bool withDefaults)
{
  if (!Create()) {
    Close();
    return false;
  }
  MqViewCaseManager* cases = m_pApplication ? m_pApplication->GetFrameSetManager() : nullptr;
  MqViewManager* views = m_pApplication ? m_pApplication->GetViewManager() : nullptr;
  if (withDefaults && cases && views) {
    for (int i = 1; i <= 4; i++) {
      MqViewCase* viewCase = MqViewCase::Create(i);
      if (!viewCase || cases->AddCase(viewCase) < 0) {
        if (viewCase) {
          // The manager did not take the case, so it is let go through its reference count, which
          // the pair raises and drops again, and not by a plain delete.
          KxRefCountClass::AddRef(viewCase);
          KxRefCountClass::Release(viewCase);
        }
        return SetError(KX_LOC("MqProject::CreateNew"), KX_ERR_ALLOC, u"");
      }
      viewCase->SetName(KxString::Formatted(u"Case %d", i));
    }
    for (int i = 1; i <= 4; i++) {
      MqView* view = new (std::nothrow) MqView(i);
      if (!view) return SetError(KX_LOC("MqProject::CreateNew"), KX_ERR_ALLOC, u"");
      view->SetName(KxString::Formatted(u"View %d", i));
      if (views->AddView(view) < 0) {
        // Until AddView succeeds the view still belongs to this method.
        delete view;
        return SetError(KX_LOC("MqProject::CreateNew"), KX_ERR_ALLOC, u"");
      }
      // Goes by position, not by ID: view 3 gets the case at position 2, which is "Case 3" as long
      // as the manager held no cases before the loop above.
      view->SetViewCase(cases->GetCaseAt(i - 1));
    }
    views->ApplyShaderSupport();
  }
  // Comes last, when the cases and views exist. Save walks the object classes and not the
  // managers, so a view or case without an object there would not be written.
  m_pGlobalOCManager->SyncWithObjects(true);
  return true;
}

// Can run repeatedly and on a half-created project: each manager is tested for null, deleting null
// does nothing, and both own pointers are reset. The destructor relies on this after CreateNew has
// already closed a failed project.
void MqProject::Close()
{
  if (m_pApplication) {
    MqDataManager* data = m_pApplication->GetDataManager();
    KxDisplayManager* display = m_pApplication->GetDisplayManager();
    // The display goes first: frames hold data of their databases.
    if (display) display->RemoveAll();
    if (m_pApplication->GetViewManager()) m_pApplication->GetViewManager()->RemoveAllViews();
    if (data) data->DeleteAllDatabases();
  }
  delete m_pGlobalOCManager;
  m_pGlobalOCManager = nullptr;
  delete m_pPlotManager;
  m_pPlotManager = nullptr;
}

namespace {

// Save writes and ReadWorkspace looks up the member under this one name; with another name,
// workspaces saved earlier would no longer open.
const char* const kProjectMember = "Project.xml";
// Written as an attribute only. ReadWorkspace recognises a workspace by the name of the root
// element and does not compare this text.
const char* const kProjectNamespace = "http://www.tarvolk.com/PyxantQuarn/Project";

// The object classes of a case in the order the workspace lists them, with their element
// names.
struct WorkspaceObjectClass {
  // The key passed to the case's GetClass. Each type is a single bit, for example 8192 is 1 << 13.
  int type;
  const char* element;
};
// Save and Open both run through this table, so a class added here is written and restored without
// further code. Open loads the objects in this order as well, whatever their order in the
// document.
const WorkspaceObjectClass kCaseObjectClasses[] = {
    {1, "scalar"},       {2, "vector"},       {4, "displacement"},
    {8, "part"},         {16, "set"},         {32, "cutplane"},
    {64, "isosurface"},  {8192, "isovolume"}, {4096, "particletrace"},
    {128, "annotation"},
};

// The case's display switches as the workspace names them.
struct WorkspaceCaseSwitch {
  // The attribute name belongs to the file format and need not match the methods:
  // ShowOutOfRangeResultsAsGray goes through GetOutOfRangeUndefined. Open uses the getter too, for
  // the value to keep when the attribute is absent.
  const char16_t* name;
  bool (MqViewCase::*get)() const;
  void (MqViewCase::*set)(bool);
};
const WorkspaceCaseSwitch kCaseSwitches[] = {
    {u"ShowNodeAvgResults", &MqViewCase::GetShowNodeAvgResults, &MqViewCase::SetShowNodeAvgResults},
    {u"ShowScalarMinMax", &MqViewCase::GetShowScalarMinMax, &MqViewCase::SetShowScalarMinMax},
    {u"ShowScalarMinMaxFromVisibleItems", &MqViewCase::GetShowScalarMinMaxFromVisibleItems,
     &MqViewCase::SetShowScalarMinMaxFromVisibleItems},
    {u"ShowLabelResults", &MqViewCase::GetShowLabelResults, &MqViewCase::SetShowLabelResults},
    {u"ShowSetColors", &MqViewCase::GetShowSetColors, &MqViewCase::SetShowSetColors},
    {u"ShowOutOfRangeResultsAsGray", &MqViewCase::GetOutOfRangeUndefined,
     &MqViewCase::SetOutOfRangeUndefined},
    {u"ShowSensors", &MqViewCase::GetShowSensors, &MqViewCase::SetShowSensors},
};

// The parent owns the element once it is linked, so callers must not delete the result. Null means
// that memory ran out.
TiXmlElement* AddChild(TiXmlNode* parent, const char* name)
{
  auto* element = new (std::nothrow) TiXmlElement(name);
  if (element) parent->LinkEndChild(element);
  return element;
}

// A plot's element: its sheet, then one "Curve" per curve with the view case, the load
// case and states, the sheet and a length plot's path items.
bool SavePlotElement(TiXmlElement* root, const MqPOPlot& plot)
{
  TiXmlElement* element = AddChild(root, "Plot2D");
  if (!element || !plot.Save(element)) return false;
  for (int c = 0; c < plot.GetNumCurves(); c++) {
    const MqPOCurve* curve = plot.GetCurve(c);
    if (!curve) continue;
    TiXmlElement* curveElement = AddChild(element, "Curve");
    if (!curveElement) return false;
    KxXmlElement::SetAttribute(curveElement, u"ViewCaseID", curve->GetViewCaseID());
    TiXmlElement* states = AddChild(curveElement, "StateSpec");
    if (!states) return false;
    KxXmlElement::SetAttribute(states, u"ResultCaseID", curve->GetLoadCaseID());
    for (int k = 0; k < curve->GetStateIDs().GetCount(); k++) {
      // The IDs are numbered without gaps: states 4 and 7 become Value0 with 4 and Value1 with 7.
      // The loader counts up until a name is missing, so a skipped number would cut off the rest.
      const std::string name = "Value" + std::to_string(k);
      TiXmlElement* value = AddChild(states, name.c_str());
      if (!value ||
          !KxXmlElement::SetText(value, KxString::Formatted(u"%d", curve->GetStateIDs()[k])))
        return false;
    }
    // The length plot's part is asked for on every curve, whatever its kind; the loader reads it
    // back for kind 8 only.
    if (!curve->Save(curveElement) || !curve->SaveLengthPlotSpec(curveElement)) return false;
  }
  return true;
}

// A saved plot again: its sheet and window, then its curves, each computed once after all
// its values are applied.
bool LoadPlotElement(TiXmlElement* element, MqObjectClass& plots)
{
  const int id = KxXmlElement::GetAttribute(element, u"ID", -1);
  // The cast gives null both when no object could be made and when the class made one of another
  // type.
  auto* plot = dynamic_cast<MqPOPlot*>(plots.AddCreatePropertiesObject(id, nullptr));
  if (!plot) return false;
  plot->CreateValues();
  // The window takes the plot's ID and name.
  if (!plot->Load(element) || !plot->CreatePlotWindow()) return false;
  // The values are read again once the window exists, so that the saved ones are applied whatever
  // the creation of the window did to them.
  plot->Load(element);
  plot->ApplyAllValues();
  MqOCCurve* curves = plot->GetCurveClass();
  for (TiXmlElement* child = element->FirstChildElement("Curve"); child && curves;
       child = child->NextSiblingElement("Curve")) {
    // A curve without a kind is taken as 128, and one without an ID gets a free one from the
    // plot's curve class.
    const int kind = KxXmlElement::GetAttribute(child, u"ClassSubType", 128);
    auto* curve = new (std::nothrow) MqPOCurve(kind);
    if (!curve) return false;
    curve->SetID(KxXmlElement::GetAttribute(child, u"ID", curves->GetFreeID()));
    curve->SetPlot(plot);
    curve->SetObjectClass(curves);
    curve->SetViewCaseID(KxXmlElement::GetAttribute(child, u"ViewCaseID", -1));
    if (const TiXmlElement* spec = child->FirstChildElement("StateSpec")) {
      KxIntArray states;
      for (int k = 0;; k++) {
        const std::string name = "Value" + std::to_string(k);
        const TiXmlElement* value = spec->FirstChildElement(name.c_str());
        // The first missing number ends the list. A StateSpec without values still sets the load
        // case, with no states.
        if (!value) break;
        states.Add(KxXmlElement::GetText(value).ToInt());
      }
      curve->SetStates(KxXmlElement::GetAttribute(spec, u"ResultCaseID", -1), states);
    }
    // Inserting the curve gives it the key under which the window knows it, so this comes before
    // the steps that change the curve in the window.
    plot->AddCurveToWindow(curve);
    curve->CreateValues();
    curve->Load(child);
    // The curve went into the window before its name was loaded, so the name is set once more
    // through the setter.
    curve->SetCurveName(curve->GetName());
    if (kind == 8) {
      // The path is rebuilt from the items just read, and before UpdateCurveData computes the
      // curve from it.
      curve->LoadLengthPlotSpec(child);
      curve->SetupLengthPathFromItems();
    }
    if (curves->AddPropertiesObject(curve) < 0) return false;
    // Holds back updates while the values are applied one after the other. The block has to be
    // lifted again before the curve is marked dirty and computed.
    curve->SetUpdateBlocked(true);
    curve->ApplyAllValues();
    curve->SetUpdateBlocked(false);
    curve->SetDirty();
    curve->UpdateCurveData();
    curve->UpdateLegendText();
  }
  // These concern the whole plot and need the data of all its curves, so they wait until the loop
  // is done.
  plot->UpdateAxisRanges();
  plot->Update3DViewPlot();
  plot->UpdateTitles();
  return true;
}

// A library property group of the class as a child element; false when it cannot be made.
template <class Fill>
bool AddPropertyGroupElement(TiXmlNode* parent, const char* name, int classID, Fill fill,
                             TiXmlElement** made = nullptr)
{
  TiXmlElement* element = AddChild(parent, name);
  // Set before the null test, so the caller's pointer is valid whenever the function returns true
  // and null when the element could not be made.
  if (made) *made = element;
  if (!element) return false;
  KxRefPtr<KxPropertyGroupAPI> group(new (std::nothrow) KxPropertyGroupAPI());
  if (!group) return false;
  group->SetClass(classID);
  // A fill that returns false is no error: the element stays in the document without properties,
  // and the result is still true.
  if (fill(group.get())) KxXmlElement::WritePropertyGroup(element, group.get());
  return true;
}

// The group of the class read from the element; null when it cannot be made.
KxRefPtr<KxPropertyGroupAPI> ReadGroup(TiXmlElement* element, int classID)
{
  // Null stands for a failed allocation only, which is why the callers report an allocation error.
  // The class has to be the one the group was written with, such as 114 for the frame generator.
  KxRefPtr<KxPropertyGroupAPI> group(new (std::nothrow) KxPropertyGroupAPI());
  if (!group) return group;
  group->SetClass(classID);
  KxXmlElement::ReadPropertyGroup(element, group.get());
  return group;
}

// The window that shows the viewports; null without viewports.
MqUILinkWindow* MainViewports(MqApplicationCore* application)
{
  // Any link of this chain may be missing. Save then leaves the ViewPorts element empty, and Open
  // skips the layout while loading all the rest.
  MqUILink* link = application ? application->GetUILink() : nullptr;
  MqUILinkWindow* window = link ? link->GetWindow() : nullptr;
  return window && window->HasViewports() ? window : nullptr;
}

}  // namespace

// Builds the document in memory while the archive is open, because the data manager is given both.
// The document is added to the archive last, when nothing more can change in it.
bool MqProject::Save()
{
  const KxString loc = KX_LOC("MqProject::Save");
  MqDataManager* data = m_pApplication ? m_pApplication->GetDataManager() : nullptr;
  MqViewManager* views = m_pApplication ? m_pApplication->GetViewManager() : nullptr;
  MqViewCaseManager* cases = m_pApplication ? m_pApplication->GetFrameSetManager() : nullptr;
  if (!data || !views || !cases || !m_pGlobalOCManager)
    return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  for (int i = 0; i < data->GetNumDatabases(); i++) {
    const KxDatabase* database = data->GetDatabaseAt(i);
    // Refused before the archive is opened, so the existing workspace file is not touched.
    if (database && database->GetInterface() && database->GetInterface()->GetInterfaceType() == 999)
      return SetError(loc, KX_ERR_NOT_IMPLEMENTED,
                      u"Saving of workspaces with remote analysis is not supported");
  }
  KxXmlDocument document(true);
  TiXmlElement* root = AddChild(&document, "PyxantQuarnProject");
  if (!root) return SetAllocError(loc);
  KxXmlElement::SetAttribute(root, u"xmlns", kProjectNamespace);

  // Relative names need the whole path of the workspace file.
  KxString fileName = m_sFileName;
  KxString full;
  // When the full path cannot be found, the name is used as it was given.
  if (KxFile::GetFullPathName(m_sFileName, full)) fileName = full;

  // libzip writes beside the target and renames only when the archive is closed; every
  // failure below discards it, so the previous workspace stays as it was.
  KxZipArchive archive;
  if (!archive.Open(fileName, 2))
    return SetError(loc, KX_ERR_FILE_CREATE, MqWorkspaceZipError(archive));
  // The argument is evaluated before the body runs, so an error text taken from the archive is
  // recorded before Discard. The recorded result is handed on as the return value of Save.
  auto fail = [&](bool recorded) {
    archive.Discard();
    return recorded;
  };

  if (!m_sDescription.IsBlank()) KxXmlElement::SetAttribute(root, u"Description", m_sDescription);
  TiXmlElement* version = AddChild(root, "PyxantQuarn");
  if (!version) return fail(SetAllocError(loc));
  KxString versionText;
  int build = 0;
  MqGetVersion(nullptr, nullptr, &versionText, &build);
  // Information about the writer of the file; Open itself does not look at it.
  KxXmlElement::SetAttribute(version, u"Version", versionText);
  KxXmlElement::SetAttribute(version, u"Build", build);
  KxXmlElement::SetAttribute(version, u"Platform", MqGetPlatformName());

  if (!data->SaveDatabases(fileName, root, &archive))
    return fail(SetErrorFrom(loc, *data, KX_ERR_FILE_WRITE, u""));

  MqObjectClass* viewClass = m_pGlobalOCManager->GetClass(256);
  for (int i = 0; viewClass && i < viewClass->GetNumPropertiesObjects(); i++) {
    const MqPropertiesObject* object = viewClass->GetPropertiesObject(i);
    // An object whose view is not in the manager still gets an element with its sheet, but none of
    // the view state below.
    auto* view = dynamic_cast<MqView*>(views->GetViewByID(object->GetID()));
    TiXmlElement* element = AddChild(root, "View");
    if (!element) return fail(SetAllocError(loc));
    if (!object->Save(element)) return fail(SetAllocError(loc));
    if (!view) continue;
    MqViewCase* shown = view->GetViewCase();
    // With -1 for a view that shows no case, Open restores the sheet and skips the rest of the
    // view's state.
    KxXmlElement::SetAttribute(element, u"ViewCaseID", shown ? shown->GetID() : -1);
    const KxFrameRef& current = view->GetCurrentFrameIndex();
    KxXmlElement::SetAttribute(element, u"CurrentFrameSetIdx", current.frameSetIndex);
    KxXmlElement::SetAttribute(element, u"CurrentFrameIdx", current.frameIndex);
    KxXmlElement::SetAttribute(element, u"CurrentParticleTraceTime", current.particleTraceTime);
    KxXmlElement::SetAttribute(element, u"ZoomNavigate", view->IsZoomNavigation());
    KxXmlElement::SetAttribute(element, u"AutomaticRotPoint", view->GetAutoRotationPoint());
    // The spelling is part of the file format: Open asks for exactly these letters, and another
    // spelling would silently give its default.
    KxXmlElement::SetAttribute(element, u"ContinousPicking", view->GetContinuousPicking());
    KxXmlElement::SetAttribute(element, u"UseCustomTitle", view->GetUseCustomDescription());
    KxXmlElement::SetAttribute(element, u"CustomTitle", view->GetCustomDescription());
    KxXmlElement::SetAttribute(element, u"ShowDimensions", view->GetShowDimensions());
    KxNavigationHandler* navigation = view->GetNavigationHandler();
    if (!AddPropertyGroupElement(element, "NavigationHandlerSettings", 105,
                                 [&](KxPropertyGroupAPI* group) {
                                   return navigation && navigation->GetPropertyGroup(group);
                                 }))
      return fail(SetAllocError(loc));
    KxAnimationControl* animation = view->GetAnimationControl();
    TiXmlElement* animationElement = nullptr;
    if (!AddPropertyGroupElement(
            element, "AnimationControlSettings", 103,
            [&](KxPropertyGroupAPI* group) { return animation->GetPropertyGroup(group); },
            &animationElement))
      return fail(SetAllocError(loc));
    // The element is not null here, since the helper above has returned true.
    KxXmlElement::SetAttribute(animationElement, u"CurrentStepIndex",
                               animation->GetCurrentAnimationFrameIndex());
    for (int k = 0; k < animation->GetNumAnimationFrames(); k++) {
      const KxAnimationFrame* frame = animation->GetAnimationFrame(k);
      TiXmlElement* frameElement = nullptr;
      if (!AddPropertyGroupElement(
              animationElement, "FrameSettings", 104,
              [&](KxPropertyGroupAPI* group) {
                return frame && frame->GetPropertyGroup(view, group, k);
              },
              &frameElement))
        return fail(SetAllocError(loc));
      // Open ends with an error when this index is missing or negative, so it is written even for
      // a frame that gave no settings.
      KxXmlElement::SetAttribute(frameElement, u"FrameIndex", k);
    }
  }

  MqObjectClass* caseClass = m_pGlobalOCManager->GetClass(512);
  for (int i = 0; caseClass && i < caseClass->GetNumPropertiesObjects(); i++) {
    const MqPropertiesObject* object = caseClass->GetPropertiesObject(i);
    TiXmlElement* element = AddChild(root, "Case");
    if (!element) return fail(SetAllocError(loc));
    if (!object->Save(element)) return fail(SetAllocError(loc));
    MqViewCase* viewCase = cases->GetCaseByID(object->GetID());
    // Without the case itself only its sheet can be written.
    if (!viewCase) continue;
    // Open binds the case to the loaded database with this ID; a negative one leaves the case
    // without a database.
    KxXmlElement::SetAttribute(element, u"DatabaseID", viewCase->GetDatabaseID());
    for (const WorkspaceCaseSwitch& item : kCaseSwitches)
      KxXmlElement::SetAttribute(element, item.name, (viewCase->*item.get)());
    KxFrameGenerator* generator = viewCase->GetFrameGenerator();
    if (!AddPropertyGroupElement(element, "FrameGeneratorSettings", 114,
                                 [&](KxPropertyGroupAPI* group) {
                                   return generator && generator->GetPropertyGroup(*group);
                                 }))
      return fail(SetAllocError(loc));
    MqViewCaseOCManager* objects = viewCase->GetOCManager();
    for (const WorkspaceObjectClass& entry : kCaseObjectClasses) {
      // Sets and the other object types are skipped when the case has no class for them, which is
      // not an error.
      MqObjectClass* objectClass = objects ? objects->GetClass(entry.type) : nullptr;
      for (int k = 0; objectClass && k < objectClass->GetNumPropertiesObjects(); k++) {
        TiXmlElement* objectElement = AddChild(element, entry.element);
        if (!objectElement || !objectClass->GetPropertiesObject(k)->Save(objectElement))
          return fail(SetAllocError(loc));
      }
    }
  }

  MqObjectClass* plotClass = m_pGlobalOCManager->GetClass(1024);
  for (int i = 0; plotClass && i < plotClass->GetNumPropertiesObjects(); i++) {
    const auto* plot = dynamic_cast<const MqPOPlot*>(plotClass->GetPropertiesObject(i));
    if (plot && !SavePlotElement(root, *plot)) return fail(SetAllocError(loc));
  }

  TiXmlElement* viewports = AddChild(root, "ViewPorts");
  if (!viewports) return fail(SetAllocError(loc));
  if (MqUILinkWindow* area = MainViewports(m_pApplication)) {
    KxXmlElement::SetAttribute(viewports, u"ViewPortConfig", area->GetViewportConfiguration());
    // Viewports count from 0 and the attributes from 1, so viewport 0 becomes View1. Four is the
    // limit because Open reads View1 to View4; an empty viewport gets no attribute.
    for (int k = 0; k < 4 && k < area->GetNumViewports(); k++) {
      const KxView* shown = area->GetViewportView(k);
      if (shown)
        KxXmlElement::SetAttribute(viewports, KxString::Formatted(u"View%d", k + 1),
                                   shown->GetID());
    }
  }

  if (!archive.WriteXmlFile(KxString(kProjectMember), document, true)) {
    // A closed archive supplies the reason itself; if it is still open, the fixed text is used.
    if (archive.IsClosed())
      return fail(SetError(loc, KX_ERR_FILE_READ, MqWorkspaceZipError(archive)));
    return fail(SetError(loc, KX_ERR_FILE_WRITE, u"Could not add file to archive"));
  }
  // libzip does its writing when the archive is closed, so trouble such as a full disk may show up
  // only here. Until this succeeds nothing has been saved.
  if (!archive.Close()) return SetError(loc, KX_ERR_FILE_WRITE, MqWorkspaceZipError(archive));
  return true;
}

KxString MqProject::GetWorkspacePath(const KxString& fileName)
{
  KxString full;
  return KxFile::GetFullPathName(fileName, full) ? full : fileName;
}

// The root returned points into the caller's document, which must outlive it. The archive stays
// open after success, so that Open can load the databases from it.
TiXmlElement* MqProject::ReadWorkspace(const KxString& fullName, KxZipArchive& archive,
                                       KxXmlDocument& document)
{
  const KxString loc = KX_LOC("MqProject::ReadWorkspace");
  // A pipe would hold the open until a writer came; a folder or a file without read
  // permission is said to be what it is rather than an archive that does not read.
  const KxString unreadable = KxFile::DescribeUnreadableFile(fullName);
  if (!unreadable.IsEmpty()) {
    SetError(loc, KX_ERR_FILE_READ, u"%s", ~unreadable);
    return nullptr;
  }
  if (!archive.Open(fullName, 1)) {
    SetError(loc, KX_ERR_FILE_READ, MqWorkspaceZipError(archive));
    return nullptr;
  }
  // Looked up first, so that an archive of another kind gets an error naming the missing member
  // rather than a read error.
  if (archive.FindFile(KxString(kProjectMember)) < 0) {
    SetError(loc, KX_ERR_INCONSISTENT_DATA, u"%s not found in archive", u"Project.xml");
    return nullptr;
  }
  if (!archive.ReadXmlFile(KxString(kProjectMember), &document)) {
    // A closed archive explains itself through its zip error; otherwise the error recorded by the
    // reader, for instance about the XML, is passed on.
    if (archive.IsClosed())
      SetError(loc, KX_ERR_FILE_READ, MqWorkspaceZipError(archive));
    else
      SetErrorFrom(loc, archive, KX_ERR_FILE_READ, u"");
    return nullptr;
  }
  TiXmlElement* root = document.FirstChildElement();
  if (!root || KxString(root->Value()) != KxString(u"PyxantQuarnProject")) {
    SetError(loc, KX_ERR_INCONSISTENT_DATA, u"Missing root node from project file");
    return nullptr;
  }
  return root;
}

// Uses no managers and leaves m_sFileName alone, so it can run while another workspace is loaded.
// The archive and document are local and go away on return.
bool MqProject::CheckWorkspace(const KxString& fileName)
{
  const KxString fullName = GetWorkspacePath(fileName);
  KxZipArchive archive;
  KxXmlDocument document(false);
  TiXmlElement* root = ReadWorkspace(fullName, archive, document);
  if (!root) return false;
  const KxString missing = MqDataManager::FindMissingDatabaseFile(fullName, root);
  if (!missing.IsEmpty())
    return SetError(KX_LOC("MqProject::CheckWorkspace"), KX_ERR_FILE_NOT_FOUND,
                    u"The database file %s of the workspace is missing", ~missing);
  return true;
}

// Adds to what the managers hold and clears nothing, so it expects a created, empty project. A
// failure returns at once with the objects loaded so far still in place.
bool MqProject::Open(const KxString& fileName)
{
  const KxString loc = KX_LOC("MqProject::Open");
  MqDataManager* data = m_pApplication ? m_pApplication->GetDataManager() : nullptr;
  MqViewManager* views = m_pApplication ? m_pApplication->GetViewManager() : nullptr;
  MqViewCaseManager* cases = m_pApplication ? m_pApplication->GetFrameSetManager() : nullptr;
  if (!data || !views || !cases || !m_pGlobalOCManager)
    return SetError(loc, KX_ERR_ILLEGAL_PARAMS, u"");
  const KxString fullName = GetWorkspacePath(fileName);

  KxZipArchive archive;
  KxXmlDocument document(false);
  TiXmlElement* root = ReadWorkspace(fullName, archive, document);
  if (!root) return false;
  // Relative names met while loading now start from the workspace's folder. The change holds for
  // the whole process, so fullName had to be completed before it.
  KxFile::SetCurrentDirectoryFromFile(~fullName);
  KxQBusyGuard busy;

  // Comes before the cases, which are bound to their databases by ID. The busy guard lives until
  // the method returns and also supplies the progress for the models generated below.
  if (!data->LoadDatabases(fullName, root, &archive, busy.GetProgress()))
    return SetErrorFrom(loc, *data, KX_ERR_FILE_READ, u"Error loading databases");

  // Views.
  MqObjectClass* viewClass = m_pGlobalOCManager->GetClass(256);
  for (TiXmlElement* element = root->FirstChildElement("View"); element && viewClass;
       element = element->NextSiblingElement("View")) {
    MqPropertiesObject* object = viewClass->AddCreatePropertiesObject(-1, nullptr);
    if (!object) return SetAllocError(loc);
    object->CreateValues();
    object->Load(element);
    // Made after Load, because the view takes over the sheet's ID and name. Sheet and view have no
    // pointer to each other here; Save pairs them by ID.
    auto* view = new (std::nothrow) MqView(object->GetID());
    if (!view) return SetAllocError(loc);
    view->SetName(object->GetName());
    if (views->AddView(view) < 0) {
      // The view was not taken by the manager, so it is still this method's to delete.
      delete view;
      return SetAllocError(loc);
    }
    object->ApplyAllValues();
  }
  views->ApplyShaderSupport();
  views->ApplyLogoPreferences();

  // Cases.
  MqObjectClass* caseClass = m_pGlobalOCManager->GetClass(512);
  for (TiXmlElement* element = root->FirstChildElement("Case"); element && caseClass;
       element = element->NextSiblingElement("Case")) {
    MqPropertiesObject* object = caseClass->AddCreatePropertiesObject(-1, nullptr);
    if (!object) return SetAllocError(loc);
    object->CreateValues();
    object->Load(element);
    MqViewCase* viewCase = MqViewCase::Create(object->GetID());
    if (!viewCase) return SetAllocError(loc);
    viewCase->SetName(object->GetName());
    if (cases->AddCase(viewCase) < 0) {
      // As in CreateNew, a case the manager did not take is let go through its reference count.
      KxRefCountClass::AddRef(viewCase);
      KxRefCountClass::Release(viewCase);
      return SetAllocError(loc);
    }
    const int databaseID = KxXmlElement::GetAttribute(element, u"DatabaseID", -1);
    KxFrameGenerator* generator = viewCase->GetFrameGenerator();
    // When there is no database or it cannot be set, the case is kept and its switches and objects
    // are still loaded, but no display model is generated.
    if (databaseID >= 0 && viewCase->SetDatabase(databaseID)) {
      TiXmlElement* settings = element->FirstChildElement("FrameGeneratorSettings");
      if (settings) {
        KxRefPtr<KxPropertyGroupAPI> group = ReadGroup(settings, 114);
        if (!group) return SetAllocError(loc);
        // Applied before the model is generated, so that the first model already follows the saved
        // settings. Without the element the generator keeps its own.
        generator->ApplyPropertyGroup(*group);
      }
      generator->GenerateDisplayModel(busy.GetProgress());
    }
    // A switch missing from the element keeps its present value, because the getter supplies the
    // default.
    for (const WorkspaceCaseSwitch& item : kCaseSwitches)
      (viewCase->*item.set)(
          KxXmlElement::GetAttribute(element, KxString(item.name), (viewCase->*item.get)()));
    // The sheet finds its case through the case manager by ID and changes nothing when there is
    // none, so this must come after AddCase.
    object->ApplyAllValues();

    MqViewCaseOCManager* objects = viewCase->GetOCManager();
    for (const WorkspaceObjectClass& entry : kCaseObjectClasses) {
      MqObjectClass* objectClass = objects ? objects->GetClass(entry.type) : nullptr;
      if (!objectClass) continue;
      for (TiXmlElement* child = element->FirstChildElement(entry.element); child;
           child = child->NextSiblingElement(entry.element)) {
        const int id = KxXmlElement::GetAttribute(child, u"ID", -1);
        // The class may hold an object with this ID already. It is then filled in place; creating
        // another would leave two objects with one ID.
        MqPropertiesObject* item = objectClass->GetPropertiesObjectByID(id);
        if (!item) {
          item = objectClass->AddCreatePropertiesObject(id, nullptr);
          if (!item) return SetAllocError(loc);
          item->CreateValues();
        }
        item->Load(child);
      }
      if (entry.type == 8)
        if (auto* parts = dynamic_cast<MqOCPart*>(objectClass)) parts->ReloadTextureImages();
    }
    // Each pass is followed by a new model, so the second one works on a model that reflects the
    // first, and the legend texts are made from the final model.
    if (databaseID >= 0 && objects) {
      objects->SyncWithObjects(false, false, true);
      generator->GenerateDisplayModel(busy.GetProgress());
      objects->SyncWithObjects(false, true, false);
      generator->GenerateDisplayModel(busy.GetProgress());
      viewCase->UpdateLegendDescriptions();
    }
  }

  // Viewports.
  if (TiXmlElement* element = root->FirstChildElement("ViewPorts")) {
    MqUILinkWindow* area = MainViewports(m_pApplication);
    // Holds only the IDs present in the element. The views exist by now, which the assignment
    // below needs.
    KxIntArray ids;
    for (int k = 1; k <= 4; k++) {
      const int id = KxXmlElement::GetAttribute(element, KxString::Formatted(u"View%d", k), -1);
      if (id >= 0) ids.Add(id);
    }
    if (area) {
      // Without a stored layout the present one is set again.
      const int layout =
          KxXmlElement::GetAttribute(element, u"ViewPortConfig", area->GetViewportConfiguration());
      area->SetViewportConfiguration(layout, views);
      area->AssignViewportViews(views, &ids);
    }
  }

  // View state, once the views show their cases.
  for (TiXmlElement* element = root->FirstChildElement("View"); element;
       element = element->NextSiblingElement("View")) {
    // Second pass over the same elements as at the start, now that cases and viewports exist. A
    // view without an ID or case, or whose case is not found, keeps the state it has.
    const int id = KxXmlElement::GetAttribute(element, u"ID", -1);
    const int caseID = KxXmlElement::GetAttribute(element, u"ViewCaseID", -1);
    if (id < 0 || caseID < 0) continue;
    auto* view = dynamic_cast<MqView*>(views->GetViewByID(id));
    MqViewCase* viewCase = cases->GetCaseByID(caseID);
    if (!view || !viewCase) continue;
    view->SetViewCase(viewCase);
    // The draw context learns the model's size (glyphs and offsets scale with it); the
    // stored clip distances stay.
    view->ResetProjectionToModel(false, false);
    // Applied after the reset above, so that the stored settings have the last word.
    if (TiXmlElement* settings = element->FirstChildElement("NavigationHandlerSettings")) {
      KxRefPtr<KxPropertyGroupAPI> group = ReadGroup(settings, 105);
      if (!group) return SetAllocError(loc);
      if (view->GetNavigationHandler()) view->GetNavigationHandler()->ApplyPropertyGroup(*group);
    }
    KxAnimationControl* animation = view->GetAnimationControl();
    if (TiXmlElement* settings = element->FirstChildElement("AnimationControlSettings")) {
      KxRefPtr<KxPropertyGroupAPI> group = ReadGroup(settings, 103);
      if (!group) return SetAllocError(loc);
      // The control comes before its frames, which are then looked up by index in the restored
      // control.
      animation->ApplyPropertyGroup(*group);
      for (TiXmlElement* frameElement = settings->FirstChildElement("FrameSettings"); frameElement;
           frameElement = frameElement->NextSiblingElement("FrameSettings")) {
        bool found = false;
        const int index = KxXmlElement::GetAttribute(frameElement, u"FrameIndex", -1, &found);
        if (!found || index < 0) return SetError(loc, KX_ERR_INCONSISTENT_DATA, u"");
        KxRefPtr<KxPropertyGroupAPI> frameGroup = ReadGroup(frameElement, 104);
        if (!frameGroup) return SetAllocError(loc);
        KxAnimationFrame* frame = animation->GetAnimationFrame(index);
        // An index beyond the control's frames gives null, and the settings are passed over; only
        // a missing or negative index ends the loading.
        if (frame) frame->ApplyPropertyGroup(view, *frameGroup);
      }
      const int step = KxXmlElement::GetAttribute(settings, u"CurrentStepIndex", -1);
      // Set after the frames have their settings, so that the step chosen is shown with them.
      if (step >= 0) animation->SetCurrentAnimationFrame(step);
    }
    // Comes after the animation step, so the view ends on the stored frame. Missing attributes
    // give -1 for both indices.
    view->SetCurrentFrameIndex(KxXmlElement::GetAttribute(element, u"CurrentFrameSetIdx", -1),
                               KxXmlElement::GetAttribute(element, u"CurrentFrameIdx", -1));
    // Zoom navigation is on when the attribute is missing, while the switches below are off.
    view->SetZoomNavigation(KxXmlElement::GetAttribute(element, u"ZoomNavigate", true));
    view->SetAutoRotationPoint(KxXmlElement::GetAttribute(element, u"AutomaticRotPoint", false));
    view->SetContinuousPicking(KxXmlElement::GetAttribute(element, u"ContinousPicking", false));
    view->SetUseCustomDescription(KxXmlElement::GetAttribute(element, u"UseCustomTitle", false));
    view->SetCustomDescription(KxXmlElement::GetAttribute(element, u"CustomTitle", u""));
    view->SetShowDimensions(KxXmlElement::GetAttribute(element, u"ShowDimensions", false));
    // One redraw per view, after its whole state has been set.
    view->Redraw(false);
  }
  // Plots, once the cases show their states.
  MqObjectClass* plotClass = m_pGlobalOCManager->GetClass(1024);
  for (TiXmlElement* element = root->FirstChildElement("Plot2D"); element && plotClass;
       element = element->NextSiblingElement("Plot2D"))
    if (!LoadPlotElement(element, *plotClass)) return SetAllocError(loc);
  if (plotClass && plotClass->GetNumPropertiesObjects() > 0 && GetPlotManager())
    GetPlotManager()->SetActivePlotID(
        plotClass->GetPropertiesObject(plotClass->GetNumPropertiesObjects() - 1)->GetID());
  // Runs once all views, cases and plots are in place, so that the global classes match them.
  m_pGlobalOCManager->SyncWithObjects(true);

  archive.Close();
  // Set only now, so a failed Open leaves the previous name standing.
  m_sFileName = fileName;
  return true;
}
