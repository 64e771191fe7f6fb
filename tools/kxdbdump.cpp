// kxdbdump: opens a result file through the data manager with type detection, prints the
// database's metadata and, for the given states (default: the first), each model's parts
// with their sizes and what results came with them.
//
//   kxdbdump <file> [--legacy-lsdyna] [--legacy-marc] [state IDs...]
//   kxdbdump --kit-dump CODE FILE [--output NAME] [--attributes] [--export]
//            [--patterns "WORDS"] [--sublib N]
//
// --kit-dump opens the file with the kit library of the three-letter code (OP2, ABA, ANS,
// UNV, BLK, MSH, CGNS, D3D, FEM, MRC, ODB, DSY, CDB: ANSYS input decks) and writes what the kit sees into a text
// file beside it (or named after --output): the table of contents, with --attributes
// with attribute values, or with --export the datasets in the kit's exchange form (those
// matching the pattern words, all without). --sublib N dumps sub-library N; -1 dumps the
// library and each of its remesh sub-libraries to a file of its own. The names of the
// files written are printed; the exit status is 1 when a dump failed or the code is
// unknown.
//
// --legacy-lsdyna and --legacy-marc turn on the legacy reader switch of d3plot families or
// MARC post files before the file is opened, as the application's commands do, so that
// they open through the direct readers.
//
// Registered are the KxF and KxFx interfaces, the pxfem text reader of the tests, the kit
// exchange reader of the tests (the generic kit reader over the exchange files the FE kit
// writes) and the application's direct and surface readers, as the application registers them. On failure the error
// chain goes to standard output and the exit status is 1. A result that cannot be read is
// refused on its own ("Result refused (scalar): " and its error chain), the others are shown,
// and the exit status is 1.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "KxDataElementResult.h"
#include "KxDataResults.h"
#include "KxDataFEMElements.h"
#include "KxDataFEMGeometry.h"
#include "KxDataFEMInterface.h"
#include "KxDataKxFInterface.h"
#include "KxDataFEMModel.h"
#include "KxDataFEMPart.h"
#include "KxDataInterface.h"
#include "KxDataKxFInterface.h"
#include "KxDataManager.h"
#include "KxDataMetaDataInfo.h"
#include "KxDataState.h"
#include "KxDatabase.h"
#include "KxDatabaseMetaData.h"
#include "KxError.h"
#include "KitExchangeReader.h"
#include "KxFixtureFEMReader.h"
#include "MqLSDYNAReader.h"
#include "KxAPISwitches.h"
#include "KxInfoHandler.h"
#include "KxIntPair.h"
#include "KxIntPairArray.h"
#include "KxNodes.h"
#include "KxOKxFxInterface.h"
#include "KxOUtils.h"
#include "KxTrace.h"
#include "MqMARCReader.h"
#include "MqReaderRegistration.h"
#include "MqVdmAccessLayer.h"
#include "MqVdmLibraryBindings.h"
#include <memory>

namespace {

// The program's info channel while main runs, printing to the console.
struct KxdbInfoOut {
  KxInfoHandler handler;
  KxdbInfoOut()
  {
    handler.SetOutput(true);
    KxAPISetCurrentInfoHandler(&handler);
  }
  ~KxdbInfoOut() { KxAPISetCurrentInfoHandler(nullptr); }
  KxdbInfoOut(const KxdbInfoOut&) = delete;
  KxdbInfoOut& operator=(const KxdbInfoOut&) = delete;
};

void Print(const KxString& text)
{
  int bytes = 0;
  std::unique_ptr<char[]> utf8(text.ToUTF8(&bytes));
  if (utf8) std::fputs(utf8.get(), stdout);
  std::fputc('\n', stdout);
}

int Fail(KxErrorBase& source)
{
  const KxError* error = source.GetErrorRecord();
  Print(error ? error->GetText(false, -1) : KxString(u"Unknown error"));
  std::fflush(stdout);
  return 1;
}

KxString RangeText(const KxFloatRangeID& range)
{
  if (range.min > range.max) return KxString(u"empty");
  return KxString::Formatted(u"%g (item %d) .. %g (item %d)", range.min, range.minID, range.max,
                             range.maxID);
}

void PrintPartResults(const KxDataFEMModel& model, int p)
{
  for (int r = 0; r < model.GetNumScalarResults(); r++) {
    const KxDataScalarResult* result = model.GetScalarResultAt(r);
    const KxDataPartScalarResult* part =
        result && p < result->GetNumPartResults() ? result->GetPartResult(p) : nullptr;
    if (part)
      Print(KxString::Formatted(u"      Scalar (%d, %d) mapping %d: %d values, %s",
                                result->GetResultID().first, result->GetResultID().second,
                                part->GetResultMapping(), part->GetNumResults(),
                                ~RangeText(part->GetValueRange())));
  }
  for (int r = 0; r < model.GetNumVectorResults(); r++) {
    const KxDataVectorResult* result = model.GetVectorResultAt(r);
    const KxDataPartVectorResult* part =
        result && p < result->GetNumPartResults() ? result->GetPartResult(p) : nullptr;
    if (part)
      Print(KxString::Formatted(u"      Vector (%d, %d) mapping %d: %d vectors, length %s",
                                result->GetResultID().first, result->GetResultID().second,
                                part->GetResultMapping(), part->GetNumVectors(),
                                ~RangeText(part->GetValueRange())));
  }
  for (int r = 0; r < model.GetNumDisplacements(); r++) {
    const KxDataDisplacements* result = model.GetDisplacementsAt(r);
    const KxDataPartDisplacements* part =
        result && p < result->GetNumPartDisplacements() ? result->GetPartDisplacements(p) : nullptr;
    if (part)
      Print(KxString::Formatted(
          u"      Displacements %d: %d positions, factor %g, length %s", result->GetID(),
          part->GetDisplacements() ? part->GetDisplacements()->GetNumNodes() : 0,
          part->GetScaleFactor(), ~RangeText(part->GetRange())));
  }
  for (int r = 0; r < model.GetNumVisibilityResults(); r++) {
    const KxDataVisibilityResult* result = model.GetVisibilityResultAt(r);
    const KxDataPartVisibilityResult* part =
        result && p < result->GetNumPartResults() ? result->GetPartResult(p) : nullptr;
    const KxUbyteArray* flags = KxDataPartVisibilityResult::GetVisibilityOf(part);
    if (!flags) continue;
    int visible = 0;
    for (int i = 0; i < flags->GetCount(); i++) visible += (*flags)[i] & 1;
    Print(KxString::Formatted(u"      Visibility %d: %d of %d visible", result->GetID(), visible,
                              flags->GetCount()));
  }
  for (int r = 0; r < model.GetNumTransformations(); r++) {
    const KxDataTransformations* result = model.GetTransformationsAt(r);
    if (!result || p >= result->GetNumTransformations()) continue;
    const KxMatrix4& m = result->GetTransformation(p);
    Print(KxString::Formatted(u"      Transformation %d: translation %g %g %g", result->GetID(),
                              m.m[12], m.m[13], m.m[14]));
  }
}

void PrintState(KxDatabase& database, const KxDataState& state)
{
  Print(KxString::Formatted(u"State %d", state.GetID()));
  for (int m = 0; m < state.GetNumModels(); m++) {
    const KxDataFEMModel* model = state.GetModelAt(m);
    if (!model) continue;
    const KxDataFEMGeometry* geometry = model->GetGeometry();
    Print(KxString::Formatted(u"  Model %d, geometry %d, %d parts", model->GetID(),
                              geometry ? geometry->GetID() : -1,
                              geometry ? geometry->GetNumParts() : 0));
    for (int p = 0; geometry && p < geometry->GetNumParts(); p++) {
      const KxDataFEMPart* part = geometry->GetPart(p);
      if (!part) continue;
      const KxDataFEMPartInfo* info =
          database.GetMetaData()->FindFEMPartInfo(KxIntCoord2D(geometry->GetID(), part->GetID()));
      Print(KxString::Formatted(u"    Part %d \"%s\": %d nodes, %d elements, %d polygons",
                                part->GetID(), info ? ~info->m_sName : u"?", part->GetNumNodes(),
                                part->GetNumElements(), part->GetNumPolygons()));
      PrintPartResults(*model, p);
    }
  }
}

// Every result of the metadata: scalar and vector keys with their sections, the
// displacement, transformation and visibility IDs.
void AllResults(const KxDatabaseMetaData& meta, KxIntPairArray& scalars, KxIntPairArray& vectors,
                KxIntArray& displacements, KxIntArray& transformations, KxIntArray& visibility)
{
  meta.GetScalarResultSections(scalars);
  meta.GetVectorResultSections(vectors);
  meta.GetDisplacementResultIDs(displacements);
  meta.GetTransformationIDs(transformations);
  for (int i = 0; i < meta.m_apVisibilityResultInfo.GetSize(); i++) {
    const KxDataResultInfo* info = meta.m_apVisibilityResultInfo.GetAt(i);
    if (info && !info->m_bGroup) visibility.Add(info->m_iID);
  }
}

// "Result refused (kind): what was asked of which result and state: each cause", then the
// whole chain: the first line alone says which result could not be read, and why.
KxString RefusalText(const KxResultRefusal& refusal)
{
  return KxString(u"Result refused (") + refusal.m_sKind + u"): " + refusal.m_error.GetSummary() +
         u"\n" + refusal.m_error.GetText(false, -1);
}

KxString Utf8Argument(const char* text)
{
  return KxStringFromUTF8(text, int(std::strlen(text)));
}

int KitDump(int argc, char** argv)
{
  if (argc < 4) {
    std::fprintf(stderr,
                 "usage: kxdbdump --kit-dump CODE FILE [--output NAME] [--attributes] [--export] "
                 "[--patterns \"WORDS\"] [--sublib N]\n");
    return 2;
  }
  const KxString code = Utf8Argument(argv[2]);
  const KxString path = Utf8Argument(argv[3]);
  KxString output, patterns;
  bool attributes = false, exportData = false;
  int subLibrary = 0;
  for (int i = 4; i < argc; i++) {
    const std::string arg = argv[i];
    if (arg == "--attributes")
      attributes = true;
    else if (arg == "--export")
      exportData = true;
    else if (arg == "--output" && i + 1 < argc)
      output = Utf8Argument(argv[++i]);
    else if (arg == "--patterns" && i + 1 < argc)
      patterns = Utf8Argument(argv[++i]);
    else if (arg == "--sublib" && i + 1 < argc)
      subLibrary = std::atoi(argv[++i]);
    else {
      std::fprintf(stderr, "kxdbdump: unknown option %s\n", argv[i]);
      return 2;
    }
  }
  MqVdmLibraryBindings::RegisterKitLibraries();
  MqVdmAccessLayer layer;
  if (!layer.DumpLibraryFile(path, code, output, patterns, attributes, exportData, subLibrary)) {
    std::fprintf(stderr, "kxdbdump: the dump of %s with the code %s failed\n", argv[3], argv[2]);
    // The cause, when the layer recorded one (a file that cannot be opened).
    if (layer.HasError()) return Fail(layer);
    return 1;
  }
  if (subLibrary >= 0)
    Print(MqVdmAccessLayer::MakeDumpFileName(path, output, subLibrary));
  else
    Print(MqVdmAccessLayer::MakeDumpFileName(path, output, 0));
  return 0;
}

// The two forms of the command line, to `out`; `status` is the exit status to return.
int DumpUsage(std::FILE* out, int status)
{
  // Asked for, the usage says first what the tool does.
  if (status == 0)
    std::fprintf(out, "Opens a result file through the data manager and prints what it holds.\n");
  std::fprintf(out,
               "usage: kxdbdump <file> [--legacy-lsdyna] [--legacy-marc] [state IDs...]\n"
               "       kxdbdump --kit-dump CODE FILE [--output NAME] [--attributes] [--export]\n"
               "                [--patterns \"WORDS\"] [--sublib N]\n");
  return status;
}

}  // namespace

int main(int argc, char** argv)
{
  // A dump that reaches the size limit of the process fails its write ("File too large"),
  // which is reported and leaves the file there as it was, rather than ending the tool in
  // the middle of it.
  std::signal(SIGXFSZ, SIG_IGN);
  if (argc > 1 && std::string(argv[1]) == "--kit-dump") return KitDump(argc, argv);
  if (argc < 2) return DumpUsage(stderr, 2);
  // Asked for its usage, it prints it and opens nothing.
  if (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h") return DumpUsage(stdout, 0);
  // Errors are printed once, as a chain, at the end; no trace file.
  KxError::SetReporting(false);
  KxAPISetTraceFileName(KxString());
  // What a reader tells of an open that went on (a warning of a damaged file) is printed
  // as the application's command window shows it.
  const KxdbInfoOut info;

  // KxF files and KxFx archives are read by the built-in interfaces of types 1 and 2, the
  // fixture's format and the solvers' files by the prototypes added below.
  KxDataKxFInterface::RegisterBuiltIn();
  KxDataKxFxInterface::RegisterBuiltIn();
  KxDataManager manager(nullptr);
  KxDataFEMInterface* prototype =
      // 1005: a reader type the program's registration leaves unused.
      new KxDataFEMInterface(new KxFixtureFEMReader, 1005, manager.GetAPIInstance());
  if (!manager.GetInterfaceDirectory() ||
      !manager.GetInterfaceDirectory()->AddInterface(prototype)) {
    delete prototype;
    std::fprintf(stderr, "kxdbdump: cannot register the reader\n");
    return 1;
  }
  KxDataFEMInterface* kitPrototype =
      // 1055: outside the program's reader IDs, after the kit library type of the tests.
      new KxDataFEMInterface(new KitExchangeReader, 1055, manager.GetAPIInstance());
  if (!manager.GetInterfaceDirectory()->AddInterface(kitPrototype)) {
    delete kitPrototype;
    std::fprintf(stderr, "kxdbdump: cannot register the kit reader\n");
    return 1;
  }
  if (!MqRegisterDirectReaders(manager.GetInterfaceDirectory(), manager.GetAPIInstance())) {
    std::fprintf(stderr, "kxdbdump: cannot register the direct readers\n");
    return 1;
  }
  // and the surface files, as the program opens them
  MqRegisterSurfaceReaders(manager.GetInterfaceDirectory(), manager.GetAPIInstance());
  std::vector<int> stateArgs;
  for (int i = 2; i < argc; i++) {
    if (std::string(argv[i]) == "--legacy-lsdyna")
      MqLSDYNAReader::SetUseLegacyReader(true);
    else if (std::string(argv[i]) == "--legacy-marc")
      MqMARCReader::SetUseLegacyReader(true);
    else
      stateArgs.push_back(std::atoi(argv[i]));
  }
  KxDatabase* database = manager.OpenDatabase(0, Utf8Argument(argv[1]), nullptr);
  if (!database) return Fail(manager);
  Print(KxString::Formatted(u"Database %d \"%s\"", database->GetID(), ~database->GetName()));
  database->GetMetaData()->Dump();

  KxIntArray ids;
  if (stateArgs.empty()) {
    // The first state that is not a group, as AddFirstState takes it.
    if (!database->AddFirstState()) {
      if (!database->HasError()) {
        Print(KxString(u"No state to load"));
        return 1;
      }
      return Fail(*database);
    }
    if (database->GetStateAt(0)) ids.Add(database->GetStateAt(0)->GetID());
  } else
    for (int id : stateArgs) ids.Add(id);
  KxIntPairArray scalars, vectors;
  KxIntArray displacements, transformations, visibility;
  AllResults(*database->GetMetaData(), scalars, vectors, displacements, transformations,
             visibility);
  KxStateLoadSpec spec;
  spec.m_paScalarKeys = &scalars;
  spec.m_paVectorKeys = &vectors;
  spec.m_paiDisplacementIDs = &displacements;
  spec.m_paiTransformationIDs = &transformations;
  spec.m_paiVisibilityIDs = &visibility;
  // A result the file cannot give at a state is refused on its own, with its reason; the
  // others, and the same result at the other states, are read and shown as they are.
  std::vector<KxResultRefusal> refusals;
  spec.m_pRefused = &refusals;
  if (!database->AddStates(ids, &spec, false, nullptr)) return Fail(*database);
  for (const KxResultRefusal& refusal : refusals) Print(RefusalText(refusal));
  const bool refused = !refusals.empty();
  for (int i = 0; i < database->GetNumStates(); i++)
    if (const KxDataState* state = database->GetStateAt(i)) PrintState(*database, *state);
  // Recorded but not fatal: displacement and transformation IDs the metadata lacks.
  if (database->HasError()) return Fail(*database);
  return refused ? 1 : 0;
}
