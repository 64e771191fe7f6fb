// The Deved reader's exports of what the active view shows: iso-surfaces and iso-volumes
// as STL, cut-plane boundaries in five formats, the selected nodes as a text list and the
// visible parts as universal files with the run's state-variable results.
#include <QFileDialog>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <QMessageBox>
#include <QPushButton>
#include <cstdio>
#include <utility>
#include <vector>

#include "MqMainWindow.h"
#include "KxAnimationControl.h"
#include "KxArray.h"
#include "KxASCIIFile.h"
#include "KxCutPlaneManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxDisplayIsoVolume.h"
#include "KxDisplayNodes.h"
#include "KxDisplaySceneItems.h"
#include "KxError.h"
#include "KxFile.h"
#include "KxFrame.h"
#include "KxFrameGenerator.h"
#include "KxFrameSetPartAttributes.h"
#include "KxIFS.h"
#include "writers/vis_STLFwt.h"
#include "KxIsoSurfaceManager.h"
#include "KxIsoVolumeManager.h"
#include "KxMatrix4.h"
#include "KxParamParser.h"
#include "KxPart.h"
#include "KxPartIFS.h"
#include "KxQString.h"
#include "KxSelection.h"
#include "KxSelectionManager.h"
#include "KxVector.h"
#include "MqApplication.h"
#include "MqCMExport.h"
#include "MqCommandHandler.h"
#include "MqDevedReader.h"
#include "MqExportDXF.h"
#include "MqExportIGES.h"
#include "MqGlobals.h"
#include "MqObjectClass.h"
#include "MqUILink.h"
#include "MqView.h"
#include "MqViewCase.h"

namespace {

KxString DevedExportWhere(const char* function, int line)
{
  return KxMakeLocation("MqDevedReader", function, line);
}

// An application named by the context comes first and the global one is the fallback, so the
// commands also work with a null context.
MqApplication* DevedExportApplication(MqReaderCallContext* context)
{
  return context && context->m_pApplication ? context->m_pApplication : MqGetApplication();
}

MqViewCase* DevedActiveCase(MqReaderCallContext* context)
{
  MqApplication* application = DevedExportApplication(context);
  return application ? application->GetActiveViewCase() : nullptr;
}

// The frame of the active view, while DevedActiveCase asks the application for its view case;
// either can be null without the other, so callers test both.
KxFrame* DevedCurrentFrame(MqReaderCallContext* context)
{
  MqApplication* application = DevedExportApplication(context);
  MqView* view = application ? application->GetActiveView() : nullptr;
  return view ? view->GetCurrentFrame() : nullptr;
}

// The part's name in the database meta data, "N/A" without one.
KxString DevedPartName(KxDatabase* database, int geometryID, int partID)
{
  // Parts are looked up by the pair of geometry and part ID, since a part ID alone says nothing
  // about the geometry it belongs to.
  const KxDatabaseMetaData* meta = database ? database->GetMetaData() : nullptr;
  const KxDataFEMPartInfo* info =
      meta ? meta->FindFEMPartInfo(KxIntCoord2D(geometryID, partID)) : nullptr;
  return info ? info->m_sName : KxString(u"N/A");
}

// The file name of an export command: the first comma-separated parameter without its
// surrounding double quotes; false when it is missing.
bool DevedFirstName(const KxString& parameters, KxString& name)
{
  KxStringArray items;
  items.SplitQuoted(parameters, u',', true, true);
  name = items.GetCount() > 0 ? items[0] : KxString(u"");
  return !name.IsBlank();
}

// The position in its manager of the one selected object of the class; -1 for none or
// several.
template <class Manager>
int DevedSelectedIndex(int classType, const Manager* manager)
{
  // The selection holds IDs while the managers and the frame's display items go by position, hence
  // the FindIndex at the end. The count must be exactly 1, because the export writes a single file
  // and could not choose among several items.
  MqObjectClass* objectClass = MqGetViewCaseObjectClass(classType);
  KxIntArray ids;
  if (!objectClass || !manager || objectClass->GetSelectedIDs(&ids) != 1) return -1;
  return manager->FindIndex(ids[0]);
}

bool DevedParseInt(const KxString& text, int* value)
{
  KxParamParser parser(text);
  // A bad number is not reported by the parser; the false result leaves the reaction to the
  // calling command.
  parser.SetReportErrors(false);
  return parser.GetFirstParam(*value, KxParamParser::kRequired);
}

// "true"/"false" (and the other switch words of the command language); blank is false.
bool DevedParseFlag(const KxString& text, bool* value)
{
  *value = false;
  if (text.IsBlank()) return true;
  KxParamParser parser(text);
  parser.SetReportErrors(false);
  // Starts at a value that is neither on nor off. After a successful parse only 1 means true, and
  // any other value counts as false.
  unsigned char flag = 255;
  if (!parser.GetFirstParam(flag, true)) return false;
  *value = flag == 1;
  return true;
}

KxString DevedSaveName(const KxString& proposed, const KxString& filter, const KxString& caption,
                       QString* chosenFilter = nullptr)
{
  // A cancelled dialog gives an empty name, which the callers take as the end of the command
  // without an error. The filter the user picked comes back through chosenFilter when one is
  // passed.
  const QString name = QFileDialog::getSaveFileName(
      nullptr, KxQToQString(caption), KxQToQString(proposed), KxQToQString(filter), chosenFilter);
  return KxQToKxString(name);
}

KxString DevedQuoted(const KxString& text)
{
  // The export commands split their parameters at commas, so a file name such as a,b.stl has to be
  // quoted to arrive in one piece.
  return KxString(u"\"") + text + u"\"";
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Iso-surfaces and iso-volumes

namespace {

// The one selected iso-surface (iso-volume) of the active view case as an STL file; the
// two commands differ only in the item they take.
bool DevedExportIsoItem(MqDevedReader& reader, const KxString& parameters,
                        MqReaderCallContext* context, bool volume)
{
  KxString name;
  if (!DevedFirstName(parameters, name)) return false;
  // "part" becomes "part.stl", while a name that already has an extension is kept, even one other
  // than stl.
  if (KxFile::GetExtension(name).IsEmpty()) name += u".stl";
  MqViewCase* viewCase = DevedActiveCase(context);
  KxFrame* frame = DevedCurrentFrame(context);
  if (!viewCase || !frame) return false;
  bool written = false;
  if (volume) {
    KxIsoVolumeManager* manager = viewCase->GetIsoVolumeManager();
    // The class numbers differ for the two kinds, 8192 here and 64 for iso-surfaces below; each
    // must go with its own manager, or the ID would be looked up in the wrong list.
    const int index = DevedSelectedIndex(8192, manager);
    if (index < 0) return false;
    // The display items must be current before one is taken by index. The manager's position
    // serves as the display index, and the range test below covers a frame that has fewer display
    // items than the manager has entries.
    frame->UpdateIsoVolumes(*manager, false, nullptr);
    const KxDisplayIsoVolume* item =
        index < frame->GetNumDisplayIsoVolumes() ? frame->GetDisplayIsoVolume(index) : nullptr;
    written = item && item->ExportSTL(name, vis_STLFwtFacets);
  } else {
    KxIsoSurfaceManager* manager = viewCase->GetIsoSurfaceManager();
    const int index = DevedSelectedIndex(64, manager);
    if (index < 0) return false;
    frame->UpdateIsoSurfaces(*manager, false, nullptr);
    const KxDisplayIsoSurface* item =
        index < frame->GetNumDisplayIsoSurfaces() ? frame->GetDisplayIsoSurface(index) : nullptr;
    written = item && item->ExportSTL(name, vis_STLFwtFacets);
  }
  // A missing display item ends here too, so neither the message nor the log entry appears without
  // a written file.
  if (!written) return false;
  const KxString what =
      reader.tr(KxString(volume ? u"Iso Volume exported to " : u"Iso Surface exported to "));
  reader.ReportInfo(KxString::Formatted(u"\n%s %s", ~what, ~name));
  // The parameters are logged as they came in, quotes included and without the added extension, so
  // playing the line back takes the same path again.
  reader.LogTransvalorCommand(KxString(volume ? u"exportisovolume " : u"exportisosurface ") +
                              parameters);
  return true;
}

}  // namespace

bool MqDevedReader::CmdExportIsoSurface(KxString parameters, MqReaderCallContext* context)
{
  return DevedExportIsoItem(*this, parameters, context, false);
}

bool MqDevedReader::CmdExportIsoVolume(KxString parameters, MqReaderCallContext* context)
{
  return DevedExportIsoItem(*this, parameters, context, true);
}

bool MqDevedReader::ExportIsoSurfaceDialog(MqReaderCallContext* context)
{
  const KxString name =
      DevedSaveName(m_sDirectory + u"IsoSurface", tr(KxString(u"STL files (*.stl)")),
                    tr(KxString(u"Save Active Iso Surface to file...")));
  if (name.IsEmpty()) return true;
  return CmdExportIsoSurface(DevedQuoted(name), context);
}

bool MqDevedReader::ExportIsoVolumeDialog(MqReaderCallContext* context)
{
  const KxString name =
      DevedSaveName(m_sDirectory + u"IsoVolume", tr(KxString(u"STL files (*.stl)")),
                    tr(KxString(u"Save Active Iso Volume to file...")));
  if (name.IsEmpty()) return true;
  return CmdExportIsoVolume(DevedQuoted(name), context);
}

// ---------------------------------------------------------------------------------------
// Cut-plane boundaries

namespace {

// The boundary edges of a face set (edge bit 2) walked into chains, lowest node first;
// chains follow each other in the list. Linear in the face set and the node count.
std::vector<int> DevedBoundaryOrder(const KxPartIFS& partIFS, int numNodes)
{
  std::vector<int> order;
  const KxIFS* ifs = partIFS.GetIFS();
  const unsigned char* edges = partIFS.GetEdgeTypes();
  if (!ifs || !edges || numNodes <= 0) return order;
  // A boundary node has at most two neighbours in a simple chain, so two arrays hold all the
  // links; -1 means no neighbour.
  std::vector<int> next(size_t(numNodes), -1), next2(size_t(numNodes), -1);
  // Adds b as a neighbour of a, in the first free place. Node numbers out of range are ignored,
  // and a third neighbour takes the place of the second. Edges are linked in both directions, so
  // that a chain can be walked either way.
  auto link = [&](int a, int b) {
    if (a < 0 || a >= numNodes || b < 0 || b >= numNodes) return;
    if (next[size_t(a)] < 0)
      next[size_t(a)] = b;
    else
      next2[size_t(a)] = b;
  };
  for (int p = 0; p < ifs->GetNumPolygons(); p++) {
    const int m = ifs->GetPolygonNodeCount(p);
    const int* a = ifs->GetPolygonNodes(p);
    const int start = ifs->GetPolygonStart(p);
    if (!a || m < 1 || start < 0) continue;
    // The edge flags lie in one array parallel to the node lists of all polygons, so a polygon's
    // flags begin at its start offset. Flag k belongs to the edge from node k to node k + 1.
    const unsigned char* flags = edges + start;
    for (int k = 0; k + 1 < m; k++)
      if (flags[k] & 2) {
        link(a[k], a[k + 1]);
        link(a[k + 1], a[k]);
      }
    // The last flag stands for the closing edge from the last node back to the first.
    if (flags[m - 1] & 2) {
      link(a[m - 1], a[0]);
      link(a[0], a[m - 1]);
    }
    // A polygon of two nodes is a plain segment and is linked whatever its flags say.
    if (m == 2) {
      link(a[0], a[1]);
      link(a[1], a[0]);
    }
  }
  std::vector<char> visited(size_t(numNodes), 0);
  int lowest = 0;
  // Every round starts a chain at the lowest node that still has links. Walking removes the links
  // of each node it passes, so the search position only moves forward and the whole walk stays
  // linear. Nodes without links never enter the list.
  for (;;) {
    while (lowest < numNodes && next[size_t(lowest)] < 0) lowest++;
    if (lowest >= numNodes) break;
    int p = lowest;
    while (p >= 0) {
      order.push_back(p);
      visited[size_t(p)] = 1;
      // Both neighbours are read before the links are cleared, as the step below still needs them.
      // For a triangle with the edges 4-6, 6-9 and 9-4 the walk starts at 4, goes to 6, finds 4
      // visited and goes on to 9, where it ends: the order is 4, 6, 9, and the first node is not
      // repeated.
      const int o = next[size_t(p)], o2 = next2[size_t(p)];
      next[size_t(p)] = next2[size_t(p)] = -1;
      if (o >= 0 && !visited[size_t(o)])
        p = o;
      else if (o2 >= 0 && !visited[size_t(o2)])
        p = o2;
      else
        p = -1;
    }
  }
  return order;
}

const char16_t* DevedBoundaryExtension(int format)
{
  // The index must be 0 to 4, which the export command checks before it gets here. Formats 3 and 4
  // share an extension and differ in the mode of the DXF writer.
  static const char16_t* const kExtensions[] = {u"txt", u"kxf", u"igs", u"dxf", u"dxf"};
  return kExtensions[format];
}

}  // namespace

// Takes a base name, a format number, a rotate flag and a swap flag, all but the name optional,
// and writes one file for each usable part of the current cut plane. The parameters "cut",2,1 ask
// for IGES files with the base name cut, rotated into the X,Y plane and with x and y left in
// place.
bool MqDevedReader::CmdExportCutplaneBoundaries(KxString parameters, MqReaderCallContext* context)
{
  const char* function = "MqDevedReader::CmdExportCutplaneBoundaries()";
  KxStringArray items;
  items.SplitQuoted(parameters, u',', true, true);
  KxString name = items.GetCount() > 0 ? items[0] : KxString(u"");
  if (name.IsBlank()) return false;
  // A missing or blank format means 0, plain text; one that is present but unreadable refuses the
  // command.
  int format = 0;
  if (items.GetCount() > 1 && !items[1].IsBlank() && !DevedParseInt(items[1], &format))
    return false;
  bool rotate = false, swap = false;
  if ((items.GetCount() > 2 && !DevedParseFlag(items[2], &rotate)) ||
      (items.GetCount() > 3 && !DevedParseFlag(items[3], &swap)))
    return false;
  // Only the five formats have a writer; another number would leave an empty file.
  if (format < 0 || format > 4) return false;
  // Checked before any file is touched, so a refused combination leaves nothing behind.
  if (swap && !rotate) {
    if (MqUILink* link = MqGetUILink())
      link->Error(
          KxString(u"Cannot invert x and y coordinates if cutplane is not rotated to X,Y plane."));
    return false;
  }
  KxString base = KxFile::GetPath(name, true) + KxFile::GetFileName(name, false);
  MqViewCase* viewCase = DevedActiveCase(context);
  KxFrame* frame = DevedCurrentFrame(context);
  KxCutPlaneManager* manager = viewCase ? viewCase->GetCutPlaneManager() : nullptr;
  // The current cut plane is exported, not a selected one as with the iso items; -1 stands for no
  // manager.
  const int index = manager ? manager->GetCurrentIndex() : -1;
  if (index < 0 || !frame) return false;
  // Brings the displayed cut planes up to date first, since the boundary is read from their parts.
  frame->UpdateCutPlanes(*manager, false, nullptr);
  KxDisplayCutPlane* cutPlane =
      index < frame->GetNumDisplayCutPlanes() ? frame->GetDisplayCutPlane(index) : nullptr;
  if (!cutPlane) return false;

  KxMatrix4 rotation;
  if (rotate) {
    const KxVector normal = manager->GetNormal(index);
    const KxVector z(0, 0, 1);
    // Turning about the cross product of normal and z carries the normal onto z: a normal of
    // (1,0,0) gives the axis (0,-1,0) and a right angle. A normal along z, up or down, has a cross
    // product of zero length; the plane then already lies parallel to X,Y and no turn is added.
    const KxVector axis = normal.Cross(z);
    if (axis.SquaredLength() > 0) rotation.RotateRightHanded(axis, normal.GetAngle(z, 0));
  }
  KxDatabase* database = viewCase->GetDatabase();
  int written = 0;
  for (int i = 0; i < cutPlane->GetNumParts(); i++) {
    KxPart* part = cutPlane->GetPart(i);
    const KxPartIFS* faces = part ? part->GetPartIFS() : nullptr;
    const KxDisplayNodes* nodes = part ? part->GetDisplayNodes() : nullptr;
    // Parts without faces or nodes are passed over but still use up their number, so the file
    // numbers can have gaps.
    if (!faces || !faces->GetIFS() || !nodes || nodes->GetNumNodes() <= 0) continue;
    const KxString partName =
        DevedPartName(database, part->GetFEMGeometryID(), part->GetFEMPartID());
    // The number is the part's position counted from 1, with three digits at least: base "cut" and
    // format 2 give "cut-001.igs" for the first part.
    const KxString fileName =
        KxString::Formatted(u"%s-%03d.", ~base, i + 1) + DevedBoundaryExtension(format);
    KxMatrix4 placement;
    const bool placed = part->GetTotalTransformation(placement);
    const std::vector<int> order = DevedBoundaryOrder(*faces, nodes->GetNumNodes());
    // A new file, which takes the place of one at the name only when whole. The IGES and
    // DXF writers make theirs whole themselves: a boundary of points goes to them alone, so
    // that a file there is never first replaced by an empty one.
    const bool text = format <= 1 || order.empty();
    KxASCIIFile file;
    // The file's own error says why it could not be made or written.
    if (text && !file.OpenReplacing(fileName, KxFile::WRITE | KxFile::CREATE | KxFile::TEXT))
      return SetErrorFrom(DevedExportWhere(function, 9990), file, KX_ERR_FILE_OPEN,
                          u"Error opening file: %s for writing", ~fileName);
    // Format 0 names the part in a heading line, while format 1 opens its node block here and
    // names the part further down, in the element block.
    if (format == 0) file.WriteFormLine(u"// Object name: %s", ~partName);
    if (format == 1) file.WriteString(KxString(u"*KxF-1.00\n\n*NODES 1\n"));
    const KxVector* coordinates = nodes->GetCoordinateData();
    KxVectorArray points;
    // The order of the steps matters. The part's own placement comes first, then the turn, which
    // was worked out from the plane's normal, and last the exchange of x and y, which makes sense
    // only in the turned plane.
    for (int node : order) {
      KxVector p = coordinates[node];
      if (placed) p.Transform(placement);
      if (rotate) p.Transform(rotation);
      if (rotate && swap) std::swap(p.x, p.y);
      // The two text formats write a point at once; the others collect the points for a writer
      // that makes its own file.
      if (format <= 1)
        file.WriteFormLine("%g %g %g", double(p.x), double(p.y), double(p.z));
      else
        points.Add(p);
    }
    if (format == 1) {
      // The element refers to the nodes by their number counted from 1, in the order just written,
      // so three points give 1, 2 and 3. The doubled percent signs are for the formatter; the
      // plain WriteString below takes single ones.
      file.WriteFormLine(u"\n*ELEMENTS 1\n%%NAME \"%s\"\n%%NODES #1\n%%POINTS", ~partName);
      for (int k = 1; k <= int(order.size()); k++) file.WriteFormLine("%d", k);
      file.WriteString(KxString(u"*PYXANTGEOMETRY 1\n%NAME \"Cutplane boundary\"\n%ELEMENTS\n1\n"));
    }
    // The file takes its final name only on closing, so a failed close is an export error. Files
    // of earlier parts remain in place.
    if (text && !file.Close())
      return SetErrorFrom(DevedExportWhere(function, __LINE__), file, KX_ERR_FILE_WRITE,
                          u"Error writing to file %s", ~fileName);
    // Stays true for the text files, which were already checked on closing; only the IGES and DXF
    // writers can change it.
    bool drawn = true;
    KxString why;
    if (!text && format == 2) {
      MqExportIGES writer;
      writer.SetFileName(fileName);
      writer.SetPoints(points);
      drawn = writer.Write(&why);
    } else if (!text) {
      MqExportDXF writer;
      // Mode 0 goes with the point format of the dialog's list and mode 1 with the polyline
      // format.
      writer.SetMode(format == 3 ? 0 : 1);
      writer.SetFileName(fileName);
      writer.SetPoints(points);
      drawn = writer.Write(&why);
    }
    if (!drawn && why.IsBlank())
      return SetError(DevedExportWhere(function, __LINE__), KX_ERR_FILE_WRITE,
                      u"Error writing to file %s", ~fileName);
    if (!drawn)
      return SetError(DevedExportWhere(function, __LINE__), KX_ERR_FILE_WRITE,
                      u"Error writing to file %s: %s", ~fileName, ~why);
    written++;
  }
  // The count covers the files really written and can be 0 when no part was usable; the command
  // succeeds all the same.
  ReportInfo(KxString::Formatted(u"\n%s %d %s %s",
                                 ~tr(KxString(u"Cutplane boundaries exported to")), written,
                                 ~tr(KxString(u"file(s) with the base name:")), ~base));
  LogTransvalorCommand(KxString(u"exportcutplaneboundaries ") + parameters);
  return true;
}

bool MqDevedReader::ExportCutplaneBoundariesDialog(MqReaderCallContext* context)
{
  // The order has to match the format numbers of the command, since the position of the chosen
  // filter is passed on as the format.
  static const char16_t* const kFilters[] = {
      u"Text files (*.txt)", u"KxF Files (*.kxf)", u"IGES Files(*.igs *.iges)",
      u"AutoCAD Point Files(*.dxf)", u"AutoCAD Polyline Files(*.dxf)"};
  KxString filter;
  for (int i = 0; i < 5; i++) filter += (i ? KxString(u";;") : KxString(u"")) + kFilters[i];
  QString chosen;
  const KxString name = DevedSaveName(
      m_sDirectory + u"Cutplane", tr(filter),
      tr(KxString(u"Save Active cutplane to file(s). Specify file prefix...")), &chosen);
  if (name.IsEmpty()) return true;
  int format = 0;
  // The list is translated and split just as the dialog got it, because the chosen filter comes
  // back as translated text and would not match the English one.
  const QStringList filters = KxQToQString(tr(filter)).split(QStringLiteral(";;"));
  // A filter that is not found gives -1 and, like the first one, leaves format 0. Picking the IGES
  // entry gives 2.
  if (filters.indexOf(chosen) > 0) format = filters.indexOf(chosen);
  // The fixed 1 asks for the turn into the X,Y plane; the swap flag is left out and so stays off.
  return CmdExportCutplaneBoundaries(DevedQuoted(name) + KxString::Formatted(u",%d,1", format),
                                     context);
}

// ---------------------------------------------------------------------------------------
// Node lists

bool MqDevedReader::CmdExportNodeList(KxString fileName, MqReaderCallContext* context)
{
  const char* function = "MqDevedReader::CmdExportNodeList()";
  MqViewCase* viewCase = DevedActiveCase(context);
  KxSelectionManager* selection = viewCase ? viewCase->GetSelectionManager() : nullptr;
  // Without a selection the command fails before a file is opened, so an existing list is kept.
  if (!selection || selection->GetNumItems() < 1) return false;
  KxDatabase* database = viewCase->GetDatabase();
  KxString text = tr(KxString(u"Node-x\tNode-y\tNode-z\tNode-ID\tPart-name"),
                     KxString(u"First line (header) of the node list export file")) +
                  u"\n";
  for (int i = 0; i < selection->GetNumItems(); i++) {
    const KxSelectItem* item = selection->GetItem(i);
    // A selected item can refer to a frame the view case does not have; such items are skipped and
    // the rest is still exported.
    if (!item || item->frame.iIdx < 0 || item->frame.iIdx >= viewCase->GetNumFrames()) continue;
    const KxFrame* frame = viewCase->GetFrame(item->frame.iIdx);
    const int partIndex = item->GetFramePartIndex(viewCase);
    if (!frame || partIndex < 0) continue;
    // Only items of part type 0 belong to a part of the frame. Types 1 and 2 leave this null and
    // are handled further down through their part key.
    KxPart* part = item->ubPartType == 0 && partIndex < frame->GetNumParts()
                       ? frame->GetPart(partIndex)
                       : nullptr;
    const KxIntCoord2D key = item->GetPartKey();
    if (item->ubPartType == 0) {
      if (!part || part->GetFEMGeometryID() < 0) continue;
      const KxString partName =
          DevedPartName(database, part->GetFEMGeometryID(), part->GetFEMPartID());
      // Selections of another type get a row without coordinates and node ID, just a tab and the
      // part name. An item whose position cannot be found is dropped before any text is added, so
      // no half row results.
      if (selection->GetSelectionType() == 1) {
        KxPartItem scratch;
        KxVector p;
        // The displayed position: displaced when displacements are shown.
        if (!item->GetPartItem(scratch, KX_SELECT_NODE) ||
            !part->GetItemPosition(KX_SELECT_NODE, scratch, nullptr, &p))
          continue;
        text += KxString::Formatted("%g\t%g\t%g\t%d", double(p.x), double(p.y), double(p.z),
                                    item->node.iID);
      }
      text += KxString::Formatted(u"\t%s\n", ~partName);
    } else if (item->ubPartType == 1 || item->ubPartType == 2) {
      // These items have no node: the picked point supplies the coordinates, and -1 fills the ID
      // column so that the row keeps its five columns.
      const KxVector& p = item->intersectPoint;
      text += KxString::Formatted("%g\t%g\t%g\t%d", double(p.x), double(p.y), double(p.z), -1);
      text += KxString::Formatted(u"\t%s\n", ~DevedPartName(database, key.first, key.second));
    }
  }
  // A new file, which takes the place of one at the name only when whole.
  KxASCIIFile file;
  // The file's own error says why it could not be made or written.
  if (!file.OpenReplacing(fileName, KxFile::WRITE | KxFile::CREATE | KxFile::TEXT))
    return SetErrorFrom(DevedExportWhere(function, 9745), file, KX_ERR_FILE_OPEN,
                        u"Error opening file: %s for writing", ~fileName);
  // The list is 8-bit text: a part name the code page cannot hold fails the export
  // instead of leaving a file in another encoding behind.
  const bool written = file.WriteString(text);
  // Without this the part already written could still take the place of the old file. The error is
  // set afterwards from the same file object.
  if (!written) file.Discard();
  if (!written || !file.Close()) {
    return SetErrorFrom(DevedExportWhere(function, __LINE__), file, KX_ERR_FILE_WRITE,
                        u"Error writing to file %s", ~fileName);
  }
  ReportInfo(
      KxString::Formatted(u"%s: %s", ~tr(KxString(u"Node list exported to file")), ~fileName));
  LogTransvalorCommand(KxString(u"exportnodelist ") + fileName);
  return true;
}

bool MqDevedReader::ExportNodeListDialog(MqReaderCallContext* context)
{
  KxString name = DevedSaveName(m_sDirectory + u"list.txt", tr(KxString(u"Text files (*.txt)")),
                                tr(KxString(u"Save node list to text file...")));
  if (name.IsEmpty()) return true;
  if (KxFile::GetExtension(name).IsEmpty()) name += u".txt";
  // The name goes without quotes, unlike in the other export dialogs, because the node list
  // command takes its whole parameter as the file name and does not split it.
  return CmdExportNodeList(name, context);
}

// ---------------------------------------------------------------------------------------
// Universal files

bool MqDevedReader::CanExportUNV(unsigned char* flags, MqReaderCallContext* context)
{
  // The caller may leave out the flags; there is then nothing to report.
  if (!flags) return true;
  MqApplication* application = DevedExportApplication(context);
  MqView* view = application ? application->GetActiveView() : nullptr;
  // A running animation counts as having no frame, because the current frame would change under
  // the export.
  const KxFrame* frame =
      view && !view->GetAnimationControl()->IsRunning() ? view->GetCurrentFrame() : nullptr;
  const bool possible = frame && frame->GetNumDisplayNodes() > 0 && frame->GetNumElements() > 0 &&
                        frame->GetNumParts() > 0;
  // Only sets the bit, so a caller that reuses its flags has to clear them first.
  if (!possible) *flags |= kItemDisabled;
  return true;
}

// Asks for a base name, writes the visible parts as UNV files and then adds the results one by
// one, making each in turn the displayed fringe result. Cancelling at any question returns true; a
// false return means that something needed was missing or a result export failed.
bool MqDevedReader::ExportUNVWithResults(MqReaderCallContext* context,
                                         MqReaderCommandResult* result)
{
  MqReaderCommandResult scratch;
  // The caller may pass no result; the local one lets the refusal text be stored without a further
  // test.
  if (!result) result = &scratch;
  MqApplication* application = DevedExportApplication(context);
  MqView* view = application ? application->GetActiveView() : nullptr;
  KxFrameSet* frameSet = view ? view->GetCurrentFrameSet() : nullptr;
  KxFrame* frame = view ? view->GetCurrentFrame() : nullptr;
  KxDatabase* database = frameSet ? frameSet->GetDatabase() : nullptr;
  // The tests build on each other: the frame is asked for its counts only after it is known to
  // exist, and the database for its meta data likewise. The first one that fails supplies the
  // message.
  const char16_t* refusal = !view                              ? u"No view is active"
                            : !frameSet                        ? u"No current FrameSet in View"
                            : !frame                           ? u"No current Frame in View"
                            : frame->GetNumDisplayNodes() <= 0 ? u"No Nodes in current Frame"
                            : frame->GetNumElements() <= 0     ? u"No Elements in current Frame"
                            : frame->GetNumParts() <= 0        ? u"No Parts in current Frame"
                            : !database                        ? u"No Database in FrameSet"
                            : !database->GetMetaData()         ? u"No Metadata in Database"
                                                               : nullptr;
  if (refusal) {
    result->m_sMessage = KxString(refusal);
    return false;
  }
  KxString proposed = m_sDirectory + database->GetName();
  KxFile::RemoveExtension(proposed);
  // The part names are appended directly to the base, so the underscore keeps them apart: base
  // "run_" and part "die" give "run_die.unv".
  proposed += u"_";
  KxString base;
  // Repeats until the base name meets no existing file, the user agrees to overwrite, or the
  // export is given up.
  for (;;) {
    const QString chosen = QFileDialog::getSaveFileName(
        reinterpret_cast<QWidget*>(MqGetMainWindow()), QStringLiteral("Specify UNV base-filename"),
        KxQToQString(proposed), QStringLiteral("Base-filename (*.*)"));
    base = KxQToKxString(chosen).Trimmed();
    if (base.IsEmpty()) {
      ReportInfo(KxString(u"Export aborted"));
      return true;
    }
    KxFile::RemoveExtension(base);
    bool exists = false;
    for (int i = 0; i < frame->GetNumParts() && !exists; i++) {
      const KxPart* part = frame->GetPart(i);
      // Hidden parts are not exported, so their files cannot be in the way.
      if (!part || !part->GetAttributes() || !part->GetAttributes()->IsVisible()) continue;
      KxString partName = DevedPartName(database, part->GetFEMGeometryID(), part->GetFEMPartID());
      // A slash in a part name would otherwise be read as a folder: "die/1" is looked for as
      // "die_1".
      partName.Replace(u'/', u'_');
      partName.Replace(u'\\', u'_');
      exists = KxFile::Access(~(base + partName + u".unv"), 3);
    }
    if (!exists) break;
    QMessageBox box(QMessageBox::Question, QStringLiteral("Output file already exist"),
                    QStringLiteral("One or more output files already exists"),
                    QMessageBox::NoButton, reinterpret_cast<QWidget*>(MqGetMainWindow()));
    QPushButton* overwrite = box.addButton(QStringLiteral("Overwrite"), QMessageBox::AcceptRole);
    QPushButton* rename =
        box.addButton(QStringLiteral("Assign New Basename"), QMessageBox::ActionRole);
    QPushButton* abort = box.addButton(QStringLiteral("Abort All"), QMessageBox::RejectRole);
    // Enter, Escape and closing the box all lead to the abort button, so files are overwritten
    // only on an explicit click.
    box.setDefaultButton(abort);
    box.setEscapeButton(abort);
    box.exec();
    if (box.clickedButton() == overwrite) break;
    // Only the rename button leads round the loop again; any other way out of the box ends the
    // export.
    if (box.clickedButton() != rename) {
      ReportInfo(KxString(u"Export aborted"));
      return true;
    }
  }
  int visible = 0;
  for (int i = 0; i < frame->GetNumParts(); i++) {
    const KxPart* part = frame->GetPart(i);
    if (part && part->GetAttributes() && part->GetAttributes()->IsVisible()) visible++;
  }
  // Checked before the export starts, so that the user learns why no files appear.
  if (visible == 0) {
    ReportInfo(KxString(u"No visible parts to export to UNV"));
    return true;
  }
  MqCommandHandler* handler = MqGetCommandHandler();
  if (!handler) return false;
  MqWaitCursor wait;
  // The same limit of 256 as for the results below: under it the export ends here and no results
  // are tried.
  if (handler->GetExportModule().ExportUNVParts(base, true, true) < 256) return true;
  KxFrameGenerator* generator = frameSet->GetFrameGenerator();
  if (!generator) return false;
  // The loop changes the displayed result, so the user's own is kept here for the end.
  const KxResultID saved = generator->GetFringeResultID();
  const KxDatabaseMetaData* meta = database->GetMetaData();
  bool ok = true;
  for (int r = 0; r < m_asResultNames.GetCount() && ok; r++) {
    // The result names of the reader are matched against the scalars of this database; a name it
    // does not have is skipped and does not stop the others.
    const KxDataResultInfo* info = nullptr;
    for (int k = 0; k < meta->m_apScalarInfo.GetSize() && !info; k++)
      if (meta->m_apScalarInfo.GetAt(k) &&
          meta->m_apScalarInfo.GetAt(k)->m_sName == m_asResultNames[r])
        info = meta->m_apScalarInfo.GetAt(k);
    if (!info) continue;
    // Takes the new result but keeps the second half of the current ID; a view case then gets the
    // chance to adjust it. The cast is needed because the view may hold a frame set that is not a
    // view case.
    KxResultID fringe(info->m_iID, saved.second);
    if (auto* viewCase = dynamic_cast<MqViewCase*>(frameSet))
      viewCase->ResolveResultSection(fringe, 0);
    generator->SetFringeResultID(fringe);
    // The export call is given no result ID, so the display model has to carry the wanted result
    // before it is made.
    generator->GenerateDisplayModel(nullptr);
    ok = handler->GetExportModule().ExportUNVResults(base, true) >= 256;
  }
  // A failed result ends the loop through its condition and not by a return, so the user's result
  // and the display model are restored in that case as well. Keep it so when adding a new way out.
  generator->SetFringeResultID(saved);
  generator->GenerateDisplayModel(nullptr);
  return ok;
}
