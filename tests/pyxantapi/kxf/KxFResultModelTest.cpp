// A small complete model written in every encoding, and a byte-swapped copy of it: a
// face-set part and an element part, node and element results over three states, their
// per-step blocks, state information, visibility, transformations, a texture and
// internal strings. Every block reads back with the same contents.
#include <gtest/gtest.h>

#include <cfloat>
#include <vector>

#include "KxFStepTestSupport.h"
#include "KxOKxFBlocksGeometry.h"
#include "KxOKxFBlocksText.h"

using namespace kxftest;
using namespace kxfsteptest;

namespace {

// The writer and the checker both loop to this count, so they stay in step. Node results take
// block IDs 10 + s and element results 20 + s within one block type, so an eleventh state would
// make them collide: 10 + 11 equals 20 + 1.
const int kxfmodel_States = 3;

// Sets two matrix elements that depend on the state and leaves the others as the constructor makes
// them. State 2 gives 2.0 and 1.0; the checker compares element 13.
KxMatrix4 kxfmodel_Move(int state)
{
  KxMatrix4 m;
  m.m[12] = static_cast<float>(state);
  m.m[13] = 0.5f * state;
  return m;
}

// `extras`: names, the texture (binary files only) and the internal strings; without
// them every field of the file is a 4-byte word or a zero name, so the file can be
// byte-swapped word by word.
bool kxfmodel_Write(KxFParser& p, bool extras, bool binary)
{
  KxFNodeBlock nodes(&p, 1);
  if (!nodes.Allocate(8, true)) return false;
  // The bits of i are the corner's coordinates in a unit cube: i = 5 gives (1, 0, 1) with node ID
  // 16.
  for (int i = 0; i < 8; i++)
    if (!nodes.AddNode(KxVector(i & 1, (i >> 1) & 1, i >> 2), 11 + i)) return false;
  KxFIndexedFaceSetBlock faces(&p, 1);
  faces.SetNodeBlockID(1);
  if (extras) faces.SetName(KxString(u"Skin"));
  // These are positions in the node block, not the node IDs 11 to 18. The order 0, 1, 3, 2 walks
  // round the face; 0, 1, 2, 3 would cross over itself. The hexahedron below uses the same order
  // for its lower and upper layers.
  const int quad[4] = {0, 1, 3, 2};
  if (!faces.Allocate(1, 4, false) || !faces.AddPolygon(quad, 4, -1)) return false;
  KxFElementBlock elements(&p, 2);
  elements.m_iNodeBlockID = 1;
  const int hex[8] = {0, 1, 3, 2, 4, 5, 7, 6};
  const int hexID = 101;
  if (!elements.AddElements(9, hex, 1, &hexID, -1, -1)) return false;
  if (!nodes.WriteBlock() || !faces.WriteBlock() || !elements.WriteBlock()) return false;

  // One geometry step serves all three states, because the last step also holds for later states.
  // The checker relies on this when it asks for state index 2.
  KxFPyxantGeometryBlock geometry(&p, 1);
  auto* step = new KxFGeometryStep;
  step->m_iStepNumber = 1;
  step->m_iState = 1;
  step->m_aIFSIDs.Add(1);
  step->m_aElementBlockIDs.Add(2);
  if (!geometry.AddStep(step) || !geometry.WriteBlock()) return false;

  // These blocks collect one entry per state inside the loop, so they can be written only after it
  // ends.
  KxFPyxantScalarBlock scalar(&p, 1);
  KxFPyxantVectorBlock vector(&p, 2);
  KxFPyxantTransformationBlock moves(&p, 1);
  KxFPyxantStateInfoBlock states(&p, 1);
  KxFPyxantVisibilityBlock visibility(&p, 1);
  // The step count has to be set first, since SetStep fills an existing slot and refuses an index
  // beyond the count.
  if (!visibility.SetNumSteps(kxfmodel_States)) return false;
  if (extras) scalar.SetName(KxString(u"Temperature"));
  scalar.SetResultID(1);
  vector.SetResultID(2);
  for (int s = 1; s <= kxfmodel_States; s++) {
    KxFResultBlock nodeValues(&p, 10 + s);
    nodeValues.SetMapToBlockID(1);
    if (!nodeValues.AllocResults(8, false, true)) return false;
    for (int i = 0; i < 8; i++) nodeValues.SetResult(i, 10.0f * s + i, -1);
    KxFResultBlock elementValues(&p, 20 + s);
    elementValues.SetDimension(3);
    elementValues.SetMappingType(KXF_PER_ELEMENT);
    elementValues.SetMapToBlockID(2);
    if (!elementValues.AllocResults(1, true, true)) return false;
    // The value carries element ID 101, which the checker later uses to find its index. The node
    // values above pass -1 and are addressed by position.
    elementValues.SetResult(0, KxVector(s, -s, 0.25f * s), 101);
    KxFTransformationResultBlock move(&p, 30 + s);
    move.SetIFSBlockID(1);
    move.SetMatrix(kxfmodel_Move(s));
    if (!nodeValues.WriteBlock() || !elementValues.WriteBlock() || !move.WriteBlock()) return false;
    const int refs[3] = {10 + s, 20 + s, 30 + s};
    // Runs parallel to refs: for state 2 the scalar block refers to result 12, the vector block to
    // 22 and the transformation block to 32.
    KxFPyxantStepRefBlock* perStep[3] = {&scalar, &vector, &moves};
    for (int k = 0; k < 3; k++) {
      // Each block gets a step object of its own, because a block keeps the steps it accepts.
      auto* r = new KxFResultStep;
      r->m_iStepNumber = s;
      r->m_iState = s;
      r->m_fTime = 0.5f * s;
      r->m_aResultIDs.Add(refs[k]);
      if (!perStep[k]->AddStep(r)) return false;
    }
    auto* info = new KxFStateInfo;
    info->m_iStateID = s;
    info->m_iStep = s;
    info->m_fRefValue = 0.5f * s;
    if (extras) info->m_sStateName = KxString::Formatted(u"Time %d", s);
    if (!states.AddStateInfo(info)) return false;
    // Visibility points at the element result of the same state, 20 + s. The time FLT_MAX means
    // that the step has no time.
    if (!visibility.SetStep(s - 1, s, KxString(u""), FLT_MAX, KxIntArray(20 + s))) return false;
  }
  if (!scalar.WriteBlock() || !vector.WriteBlock() || !moves.WriteBlock() || !states.WriteBlock() ||
      !visibility.WriteBlock())
    return false;
  if (!extras) return true;
  KxFInternalStringBlock text(&p, 1);
  text.SetString(KxString(u"cut plane 1"));
  if (!text.WriteBlock()) return false;
  if (!binary) return true;
  KxFTextureBlock texture(&p, 1);
  texture.m_iWidth = 2;
  texture.m_iHeight = 2;
  // Four pixels of three bytes each. The largest value, 20 * 11 = 220, still fits an unsigned
  // byte.
  auto* pixels = new unsigned char[12];
  for (int i = 0; i < 12; i++) pixels[i] = static_cast<unsigned char>(20 * i);
  texture.SetTextureData(pixels);
  return texture.WriteBlock();
}

// The arguments must match those given to kxfmodel_Write, as they decide which names and blocks
// are expected. A failed ASSERT leaves only this function, so a caller's loop goes on with its
// next encoding.
void kxfmodel_Check(Reader& r, bool extras, bool binary)
{
  ASSERT_TRUE(r.parsed) << ErrorText(r.parser);
  auto* geometry = r.Read<KxFPyxantGeometryBlock>(7, 1);
  ASSERT_TRUE(geometry);
  // Items count the face sets first and then the element blocks, so item 0 is face set 1 and item
  // 1 is element block 2. These two calls take the state index before the item, while GetItemName
  // takes the item first.
  EXPECT_EQ(geometry->GetIFSBlockID(2, 0), 1);
  EXPECT_EQ(geometry->GetElementBlockID(2, 1), 2);
  EXPECT_EQ(geometry->GetItemNodeBlockID(0, 1), 1);
  KxString name;
  geometry->GetItemName(name, 0, -1);
  EXPECT_EQ(Utf8(name), extras ? "Skin" : "");
  EXPECT_EQ(geometry->GetItemPartID(1, 0), -1);
  KxVector color;
  EXPECT_FALSE(geometry->GetItemColor(&color, 0, 0));  // no colour set
  geometry->GetItemName(name, 2, 0);
  EXPECT_EQ(Utf8(name), "");  // no such item
  auto* faces = r.Read<KxFIndexedFaceSetBlock>(5, 1);
  ASSERT_TRUE(faces);
  EXPECT_EQ(faces->GetNumPolygons(), 1);
  auto* elements = r.Read<KxFElementBlock>(6, 2);
  ASSERT_TRUE(elements);
  EXPECT_EQ(elements->GetElementIndex(101), 0);

  auto* scalar = r.Read<KxFPyxantScalarBlock>(9, 1);
  auto* vector = r.Read<KxFPyxantVectorBlock>(10, 2);
  auto* moves = r.Read<KxFPyxantTransformationBlock>(26, 1);
  auto* visibility = r.Read<KxFPyxantVisibilityBlock>(11, 1);
  auto* states = r.Read<KxFPyxantStateInfoBlock>(30, 1);
  ASSERT_TRUE(scalar && vector && moves && visibility && states);
  EXPECT_EQ(Utf8(scalar->GetName()), extras ? "Temperature" : "");
  EXPECT_EQ(scalar->GetResultID(), 1);
  EXPECT_EQ(vector->GetResultID(), 2);
  ASSERT_EQ(states->GetNumStateInfos(), kxfmodel_States);
  for (int s = 1; s <= kxfmodel_States; s++) {
    SCOPED_TRACE(s);
    // Lookups take a zero-based state index, while the steps store state numbers from 1.
    // FindStateInfo below takes the state's ID, hence s.
    const int state = s - 1;
    // The result block is found through the reference the scalar block stores, so a wrong
    // reference fails here too.
    auto* nodeValues = r.Read<KxFResultBlock>(8, scalar->GetResultBlockID(state, 0));
    ASSERT_TRUE(nodeValues);
    ASSERT_EQ(nodeValues->GetNumResults(), 8);
    // Exact comparison works because the values are whole numbers or binary fractions, which a
    // float holds without rounding. State 2 gives 27 for the last node.
    EXPECT_EQ(nodeValues->m_aScalars[7], 10.0f * s + 7);
    auto* elementValues = r.Read<KxFResultBlock>(8, vector->GetResultBlockID(state, 0));
    ASSERT_TRUE(elementValues);
    const int at = elementValues->GetResultIndex(101);
    ASSERT_EQ(at, 0);
    EXPECT_EQ(elementValues->m_aVectors[at].z, 0.25f * s);
    EXPECT_EQ(visibility->GetResultBlockID(state, 0), 20 + s);
    auto* move = r.Read<KxFTransformationResultBlock>(25, moves->GetResultBlockID(state, 0));
    ASSERT_TRUE(move);
    EXPECT_EQ(move->GetIFSBlockID(), 1);
    EXPECT_EQ(move->GetMatrix()->m[13], 0.5f * s);
    const KxFStateInfo* info = states->FindStateInfo(s);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->m_fRefValue, 0.5f * s);
    // A state written without a name reads back with one made from its ID, such as "State 2".
    EXPECT_EQ(Utf8(info->m_sStateName),
              extras ? "Time " + std::to_string(s) : "State " + std::to_string(s));
    EXPECT_EQ(scalar->GetResultStep(state)->m_fTime, 0.5f * s);
  }
  if (!extras) return;
  auto* text = r.Read<KxFInternalStringBlock>(21, 1);
  ASSERT_TRUE(text);
  // Text files keep the string's line end.
  std::string string = Utf8(text->GetString());
  while (!string.empty() && (string.back() == '\n' || string.back() == '\r')) string.pop_back();
  EXPECT_EQ(string, "cut plane 1");
  if (!binary) return;
  auto* texture = r.Read<KxFTextureBlock>(19, 1);
  ASSERT_TRUE(texture);
  ASSERT_TRUE(texture->GetTextureData());
  EXPECT_EQ(texture->GetTextureData()[11], 220);
}

}  // namespace

TEST(KxFResultModel, EveryEncodingReadsBackTheSameModel)
{
  TempFolder dir;
  for (Encoding e : kAllEncodings) {
    SCOPED_TRACE(EncodingName(e));
    // Every encoding overwrites the same file, so each Reader is created only after its own model
    // has been written.
    const std::string path = dir.File("m.kxf");
    std::string error;
    ASSERT_TRUE(WriteModel(
        path, e, [e](KxFParser& p) { return kxfmodel_Write(p, true, e != Encoding::Text); },
        &error))
        << error;
    Reader r(path);
    kxfmodel_Check(r, true, e != Encoding::Text);
  }
}

TEST(KxFResultModel, ByteSwappedCopyReadsBackTheSameModel)
{
  TempFolder dir;
  const std::string path = dir.File("m.kxf");
  // Names and strings must be left out here: swapping words would scramble their characters as
  // well as the numbers.
  ASSERT_TRUE(WriteModel(path, Encoding::Binary,
                         [](KxFParser& p) { return kxfmodel_Write(p, false, true); }));
  std::string bytes = ReadBytes(path);
  // The swap below handles whole words and would index past the end if a partial word were left
  // over.
  ASSERT_EQ(bytes.size() % 4, 0u);
  // Reverses each 4-byte word in place: bytes 1, 2, 3, 4 become 4, 3, 2, 1.
  for (size_t i = 0; i < bytes.size(); i += 4) {
    std::swap(bytes[i], bytes[i + 3]);
    std::swap(bytes[i + 1], bytes[i + 2]);
  }
  const std::string swapped = dir.File("swapped.kxf");
  ASSERT_TRUE(WriteBytes(swapped, bytes));
  Reader r(swapped);
  // The parser has to detect the foreign byte order by itself, since nothing tells the Reader
  // about it.
  EXPECT_TRUE(r.parser.IsSwapBytes());
  kxfmodel_Check(r, false, true);
}
