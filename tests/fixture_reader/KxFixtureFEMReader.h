// A solver reader over a small line-based text format of our own ("pxfem"), made for
// the tests and the kxdbdump tool: it lets a test describe geometries with groups,
// states, results of every kind, sets and transformations in a few lines and drive the
// FEM data interface through the same contract as a real solver reader.
//
// Format (one record per line; '#' starts a comment line; names run to the end of
// the line; "-" stands for an empty list):
//   pxfem 1
//   analysis <type>
//   title <text>
//   property <index> <name>              propname <index> <id> <name>
//   geometry <id> <name>                 group <geometry> <id> <groupBy> <name>
//   section <id> <name>
//   result <id> <kind> <components> <mapping> <parent> <options> <name>
//       options: "-" or a comma list of: group, nocomp, sections=a:b, models=a:b,
//       load=<0|1>, unit=<text>
//   state <id> <kind> <value> <models> <results> <name>
//       models "g/v:g/v" (reader geometry / variant), results "a:b"
//   set <id> <itemType> <geometry> <variant> <count> <ids|positions> <name>
//   setitem <set> <group> <value> <subIndex>
//   nodes <geometry> <variant> <nodeGroup> <count> <ids|noids>
//       then <count> lines "[id] x y z"
//   elements <geometry> <variant> <group> <nodeGroup> <count> <columns> <options>
//       options: "-" or a comma list of: ids, nodeids, merge, type=<t> (one type for
//       the group; else a type per element)
//       then <count> lines "[id] [type] column... <nodeCount> node..."
//   values <state> <result> <block> <items> <floatsPerItem>    then <items> lines
//   displacements <state> <result> <block> <items> <absolute>  then <items> lines
//   visibility <state> <result> <block> <items>                then one line of bytes
//   matrices <state> <result> <count>                          then <count> lines of 16
//   fail <state>     every result read of the state fails (1105), for read-failure paths
//
// Errors name the line: "Line %d: ...", code 1109.
#ifndef KXFIXTUREFEMREADER_H
#define KXFIXTUREFEMREADER_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "KxFEMReader.h"

class KxFixtureFEMReader : public KxFEMReader {
 public:
  // queryByReader: the reader answers result queries itself (QueryResult, for values
  // per node and per element); otherwise the data interface computes them.
  explicit KxFixtureFEMReader(bool queryByReader = false);
  ~KxFixtureFEMReader() override;

  KxFEMReader* CreateInstance() override;
  bool IsKnownDatabaseType(const KxStringArray& fileNames) override;
  bool GetReaderInfo(KxFEMReaderInfo& info) override;
  bool Init(const KxStringArray& fileNames, KxProgress* progress) override;
  bool Close() override;
  bool GetMetaData(KxFRMetaData& metaData, KxProgress* progress) override;
  bool GetGeometry(const KxFRGeometrySpec& spec, KxFRGeometryData& data,
                   KxProgress* progress) override;
  bool GetResults(const KxFRResultSpec& spec, KxFRResultData& data, KxProgress* progress) override;
  bool GetDisplacements(const KxFRResultSpec& spec, KxFRDisplacementData& data,
                        KxProgress* progress) override;
  bool GetVisibility(const KxFRResultSpec& spec, KxFRVisibilityData& data,
                     KxProgress* progress) override;
  bool GetTransformations(const KxFRResultSpec& spec, KxMatrix4Array& matrices,
                          KxProgress* progress) override;
  bool GetSet(int setID, KxFRSet& set, KxProgress* progress) override;
  // An item key is taken as a node (per-node result) or element ID of its group when the
  // group has that ID, else as a position in the group.
  bool QueryResult(const KxFRQuerySpec& spec, KxFRDataValueCollection& values,
                   KxProgress* progress) override;

  // Parses a whole text; the reader is open afterwards when it succeeds. Used by Init
  // and directly by the fuzz target.
  bool Parse(const char* text, size_t size);

  struct Model;

 private:
  // Whether a "fail" record names the state.
  bool StateFails(int stateID) const;

  std::unique_ptr<Model> m_model;
  bool m_bQueryByReader;
};

#endif
