/*
 * Fills a metadata object supplied by the caller with fixed values: the database-wide fields
 * first, then records appended list by list. Each record is allocated and put in its list before
 * its fields are set, so later assignments go through the pointer the list already holds. Records
 * refer to one another by integer ID, so renumbering one means changing its references too.
 * Nothing is cleared beforehand, so the object should arrive empty.
 */
#pragma once
// A metadata object that uses every record kind: group parents, a state without
// per-kind result lists and one with present but empty lists, an undefined and a tiny
// scale factor, non-ASCII names and element-property names. The metadata document and
// dump tests compare it with checked-in files.
#include <cfloat>

#include "KxDatabaseMetaData.h"
#include "KxFrameSetPartAttributes.h"

namespace metadata_fixture {

// Record has to be named by the caller, while List is deduced from the argument. The returned
// pointer is for filling in the record; nothing here deletes it.
template <class Record, class List>
Record* Add(List& list)
{
  Record* r = new Record;
  list.Add(r);
  return r;
}

// A parent of -1 marks a result outside any group. The kind is stored as given and not derived
// from the list, so the caller must pass a fitting one; name must not be null.
inline KxDataResultInfo* AddResult(KxDataResultInfoINPArray& list, int id, int parent, bool group,
                                   const char16_t* name, int kind)
{
  KxDataResultInfo* r = Add<KxDataResultInfo>(list);
  r->m_iID = id;
  r->m_iParentID = parent;
  r->m_bGroup = group;
  r->m_sName = name;
  // The KxString wrapper is needed because two character pointers cannot be joined with +.
  // "Velocity" becomes "orig Velocity".
  r->m_sOrigName = KxString(u"orig ") + name;
  r->m_resultType = kind;
  return r;
}

inline void Fill(KxDatabaseMetaData& md)
{
  md.m_analysisType = 2;
  md.m_sAnalysisTitle = u"Modal run \u00e9t\u00e9";
  // The angle brackets, ampersand and quotes are characters that markup output has to escape.
  md.m_sAnalysisDescription = u"Plate <3> & \"bracket\"";
  md.m_sLoadCaseHeading = u"Load case";
  md.m_sOccurrenceHeading = u"Mode";
  md.m_bPreComputedFeatures = 1;

  KxDataFEMModelInfo* model = Add<KxDataFEMModelInfo>(md.m_apFEMModelInfo);
  model->m_iID = 1;
  model->m_sName = u"Plate";
  model->m_bReadFromInterface = true;

  KxDataStateInfo* group = Add<KxDataStateInfo>(md.m_apStateInfo);
  group->m_iID = 100;
  group->m_bGroup = true;
  group->m_sName = u"Modes";
  KxDataStateInfo* open = Add<KxDataStateInfo>(md.m_apStateInfo);
  open->m_iID = 1;
  open->m_iParentID = 100;
  open->m_sName = u"Mode 1";
  // 12.5 and the -0.25 below are exact in binary, so their printed form carries no rounding noise.
  open->m_fReferenceValue = 12.5f;
  open->m_refType = 1;
  open->m_aiModelIDs.Add(1);
  open->m_aiGeometryIDs.Add(0);
  KxDataStateInfo* limited = Add<KxDataStateInfo>(md.m_apStateInfo);
  limited->m_iID = 2;
  limited->m_iParentID = 100;
  limited->m_sName = u"Mode 2";
  limited->m_fReferenceValue = -0.25f;
  limited->m_refType = 1;
  KxIntArray scalars(10);
  // Handing over an empty list differs from calling no setter at all, as for "Mode 1".
  KxIntArray none;
  limited->SetScalarResultIDs(&scalars);
  limited->SetVectorResultIDs(&none);
  limited->SetDisplacementResultIDs(&none);
  limited->SetTensorResultIDs(&none);
  limited->SetElementResultIDs(&none);
  limited->m_aiModelIDs.Add(1);
  limited->m_aiGeometryIDs.Add(0);

  KxDataFEMGeometryInfo* geometry = Add<KxDataFEMGeometryInfo>(md.m_apFEMGeometryInfo);
  geometry->m_aiIDs.Add(0);
  geometry->m_aiIDs.Add(3);
  geometry->m_sName = u"Mesh";
  geometry->m_sDescription = u"shell mesh";
  KxDataFEMPartInfo* part = Add<KxDataFEMPartInfo>(geometry->m_apPartInfo);
  part->m_iID = 0;
  part->m_sName = u"Stra\u00dfe \u2013 Teil";
  part->m_sDescription = u"PSHELL 1";
  part->SetPartAttributes(new KxFrameSetPartAttributes);
  // The pointer is reused; the first part stays in the list. This second one gets no attributes
  // object and no description.
  part = Add<KxDataFEMPartInfo>(geometry->m_apPartInfo);
  part->m_iID = 1;
  part->m_sName = u"Rib";

  AddResult(md.m_apScalarInfo, 50, -1, true, u"Stresses", 0);
  KxDataResultInfo* r = AddResult(md.m_apScalarInfo, 10, 50, false, u"Von Mises", 0);
  r->m_mappingType = 3;
  // These IDs match the "Top" and "Bottom" sections added further down.
  r->m_aiResultSectionIDs.Add(1);
  r->m_aiResultSectionIDs.Add(2);
  r->m_sUnit = u"N/mm\u00b2";
  r->m_bLoadDefault = true;
  r = AddResult(md.m_apScalarInfo, 11, -1, false, u"Thickness", 0);
  r->m_mappingType = 2;
  r->m_fDefaultScaleFactor = FLT_MAX;
  r->m_aiModelIDs.Add(1);
  r = AddResult(md.m_apVectorInfo, 20, -1, false, u"Velocity", 1);
  r->m_mappingType = 1;
  r = AddResult(md.m_apDisplacementInfo, 30, -1, false, u"Displacement", 2);
  r->m_mappingType = 1;
  // With six fixed decimals this would print as 0.000000, unlike the FLT_MAX above, which means no
  // factor.
  r->m_fDefaultScaleFactor = 0.0000001f;
  AddResult(md.m_apVisibilityResultInfo, 40, -1, false, u"Erosion", 3)->m_mappingType = 2;
  AddResult(md.m_apTensorInfo, 60, -1, false, u"Stress tensor", 4)->m_mappingType = 2;
  AddResult(md.m_apElementResultInfo, 70, -1, false, u"Beam forces", 0)->m_mappingType = 2;

  KxDataTransformationInfo* t = Add<KxDataTransformationInfo>(md.m_apTransformationInfo);
  t->m_iID = 5;
  t->m_sName = u"Rotor";
  t->m_aiModelIDs.Add(1);
  t->m_bLoadDefault = true;

  KxDataSetInfo* set = Add<KxDataSetInfo>(md.m_apSetInfo);
  set->m_iID = 7;
  set->m_sName = u"Bolts";
  set->m_sDescription = u"node set";
  set->m_type = 1;
  set->m_iNumItems = 12;
  // Description, type and item count are left as the constructor set them.
  set = Add<KxDataSetInfo>(md.m_apSetInfo);
  set->m_iID = 8;
  set->m_sName = u"Welds";

  KxDataResultSectionInfo* section = Add<KxDataResultSectionInfo>(md.m_apResultSectionInfo);
  section->m_iID = 1;
  section->m_sName = u"Top";
  section = Add<KxDataResultSectionInfo>(md.m_apResultSectionInfo);
  section->m_iID = 2;
  section->m_sName = u"Bottom";

  KxDataElementPropertyInfo* property = Add<KxDataElementPropertyInfo>(md.m_apElementPropertyInfo);
  property->m_iIndex = 0;
  property->m_sName = u"Material";
  KxDataElementPropertyName* value = Add<KxDataElementPropertyName>(property->m_apPropertyNames);
  // The value IDs 3 and 4 deliberately differ from the list positions 0 and 1.
  value->m_iID = 3;
  value->m_sName = u"St\u00e4hl \u00d852";
  value = Add<KxDataElementPropertyName>(property->m_apPropertyNames);
  value->m_iID = 4;
  value->m_sName = u"Alu";
}

}  // namespace metadata_fixture
