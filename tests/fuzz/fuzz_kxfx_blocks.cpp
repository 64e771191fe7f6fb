// KxFx archives of arbitrary bytes: every database folder the main document lists (and
// Database001) is parsed, every listed block is read, asked its counts and look-ups,
// cleared and read again. The first byte holds options: 1 writes every loaded block into
// a fresh archive (2: in the text form) and parses that again, 4 asks the counts before
// reading.
#include <cstdint>
#include <cstring>

#include "FuzzSupport.h"
#include "KxArray.h"
#include "KxDataFEMElements.h"
#include "KxDataMetaDataInfo.h"
#include "KxOKxFxAccess.h"
#include "KxOKxFxBlocks.h"
#include "KxOKxFxDatabase.h"
#include "KxOZipArchive.h"
#include "KxPartIFS.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"

namespace {

// Results are dropped on purpose: the run only has to survive them. Each static_cast relies on
// GetType naming the block's real class, so a new case must pair a type with its own class. With
// countsFirst the counts are asked before this function has read the block, otherwise only
// look-ups after a read are made.
void FuzzBlocksQuery(KxFxBlock* block, bool countsFirst)
{
  switch (block->GetType()) {
    case KX_FX_BLOCK_NODES: {
      auto* b = static_cast<KxFxNodeBlock*>(block);
      if (countsFirst) b->GetNumNodes();
      if (b->ReadBlock()) {
        b->GetNodeIndex(0);
        b->GetNodeIndex(1);
      }
      break;
    }
    case KX_FX_BLOCK_ELEMENTS: {
      auto* b = static_cast<KxFxElementBlock*>(block);
      if (countsFirst) {
        b->GetNumElements();
        b->GetNodeBlockID();
      }
      if (b->ReadBlock()) {
        KxIntArray ids;
        b->GetCombinedElementIDArray(&ids);
        b->GetElementIndex(1);
        KxRefPtr<KxDataFEMElements> fem(b->GetFEMElements());
      }
      break;
    }
    case KX_FX_BLOCK_INDEXED_FACE_SET: {
      auto* b = static_cast<KxFxIndexedFaceSetBlock*>(block);
      if (countsFirst) b->GetNodeBlockID();
      // Unlike the other cases, nothing calls ReadBlock first, so GetIFS is asked of a block that
      // this function has not read.
      KxRefPtr<KxPartIFS> ifs(b->GetIFS());
      break;
    }
    case KX_FX_BLOCK_GEOMETRY: {
      auto* b = static_cast<KxFxGeometryBlock*>(block);
      if (!b->ReadBlock()) break;
      b->FindStateByID(1);
      b->FindPartBlock(-1, 1);
      b->GetNextGeometryID();
      if (KxFxGeometryBlock_KxFx3* g = b->GetKxFx3Block()) {
        KxDataFEMGeometryInfoINPArray infos;
        KxDataStateInfoINPArray states;
        // The counts come from the file, so both arrays stop at 64 entries. A block stating 1000
        // states passes 64, and ComputeGeometryStateInfo then has to work with arrays shorter than
        // its own counts.
        for (int i = 0; i < g->GetGeometryCountPerState() && i < 64; ++i)
          infos.Add(new KxDataFEMGeometryInfo);
        for (int i = 0; i < g->GetNumStates() && i < 64; ++i) states.Add(new KxDataStateInfo);
        g->ComputeGeometryStateInfo(infos, states);
        g->FindStateByID(1);
      }
      break;
    }
    case KX_FX_BLOCK_RESULT_VALUES: {
      auto* b = static_cast<KxFxResultValuesBlock*>(block);
      if (b->ReadBlock()) {
        b->GetResultIndex(1);
        b->NormalizeToRange(0.0f, 1.0f);
      }
      break;
    }
    case KX_FX_BLOCK_RESULTS:
      if (block->ReadBlock()) static_cast<KxFxResultBlock*>(block)->FindState(1);
      break;
    case KX_FX_BLOCK_SET:
      if (block->ReadBlock()) static_cast<KxFxSetBlock*>(block)->GetTotalNumItems();
      break;
    case KX_FX_BLOCK_PLOT_2D:
      if (block->ReadBlock()) static_cast<KxFx2DPlotDataBlock*>(block)->GetVariable(0);
      break;
    default:
      block->ReadBlock();
      break;
  }
}

// Writes every loaded block of `source` into a new database of a fresh archive and
// parses that again.
void FuzzBlocksWriteBack(KxFxDatabase& source, bool text)
{
  // This reference keeps the memory file alive through the inner scope, whose end destroys the
  // archive access before the reference is given up.
  KxZipMemFile* mem = new KxZipMemFile;
  KxRefCountClass::AddRef(mem);
  {
    KxFxAccess access;
    KxXmlDocument main;
    TiXmlElement* root =
        KxXmlElement::AddElement(&main, KxString("KxF"), -1, KxString(KX_KXFX_NAMESPACE));
    KxXmlElement::AddTextElement(root, KxString("Cases"), KxString(u""));
    KxXmlElement::AddTextElement(root, KxString("Databases"), KxString(u""));
    if (access.Open(mem, 2) && access.WriteMainDocument(main)) {
      KxFxDatabase copy(&access);
      copy.SetTextData(text);
      if (copy.Create(KxString("Copy"), 1, KxString("fuzz"))) {
        for (int t = 0; t < KX_FX_NUM_BLOCK_TYPES; ++t)
          for (int i = 0; i < source.GetNumBlocks(t) && i < 64; ++i) {
            KxFxBlock* block = source.GetBlockByIndex(t, i);
            // The caller has cleared and reread the blocks, up to the same 64 of each type. One
            // that did not end up loaded has nothing to write and is skipped.
            if (block->IsLoaded()) block->WriteBlock(&copy);
          }
        // The table of contents follows the blocks and comes before the parse below, which finds
        // the copy through the same, still open archive.
        copy.WriteTOC();
        KxFxDatabase again(&access);
        if (again.Parse(KxString("Database001\\Database.xml")))
          for (int t = 0; t < KX_FX_NUM_BLOCK_TYPES; ++t)
            for (int i = 0; i < again.GetNumBlocks(t) && i < 64; ++i)
              again.GetBlockByIndex(t, i)->ReadBlock();
      }
    }
    access.Close();
  }
  KxRefCountClass::Release(mem);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
  (void)fuzz::kDebugReportsOff;
  // The options byte must exist before data[0] is read. An input of exactly one byte goes on with
  // an archive of length 0.
  if (size < 1) return 0;
  const uint8_t options = data[0];
  KxZipMemFile* mem = new KxZipMemFile;
  KxRefCountClass::AddRef(mem);
  mem->Attach(data + 1, static_cast<long long>(size - 1));
  {
    KxFxAccess access;
    // Extraction stays small, however large the stated sizes.
    access.SetMaxMemberSize(1 << 20);
    if (access.Open(mem, 1)) {
      KxStringArray documents;
      // This folder is tried even when the main document does not list it, so at most five
      // documents are parsed: this one and four listed.
      documents.Add(KxString("Database001\\Database.xml"));
      for (int i = 0; i < access.GetNumDatabases() && i < 4; ++i) {
        KxFxDatabaseEntry entry;
        if (access.GetDatabase(i, &entry)) documents.Add(entry.XmlFile);
      }
      for (int d = 0; d < documents.GetCount(); ++d) {
        KxFxDatabase db(&access);
        if (!db.Parse(documents[d])) continue;
        db.GetNextBlockID(KX_FX_BLOCK_NODES);
        db.FindResultBlock(0, KxResultID(1, -1));
        db.FindTransformationResultsBlock(1);
        for (int t = 0; t < KX_FX_NUM_BLOCK_TYPES; ++t)
          for (int i = 0; i < db.GetNumBlocks(t) && i < 64; ++i) {
            KxFxBlock* block = db.GetBlockByIndex(t, i);
            FuzzBlocksQuery(block, options & 4);
            // The second read starts from a cleared block, and it also leaves the block loaded for
            // the write-back after the loops.
            block->Clear();
            block->ReadBlock();
          }
        // Bit 2 matters only together with bit 1: options 3 writes a text copy, 1 a copy in the
        // other form, and 2 alone writes nothing.
        if (options & 1) FuzzBlocksWriteBack(db, options & 2);
      }
    }
    access.Close();
  }
  KxRefCountClass::Release(mem);
  return 0;
}
