// Property lookups by identifier and ID (linear scans over the catalogue) and the XML
// round trip of a settings group, the path every workspace load and save takes.
#include "KxAPIProperties.h"
#include "KxPropertyGroup.h"
#include "KxXmlDocument.h"
#include "KxXmlElement.h"

#include <benchmark/benchmark.h>

namespace {

void BM_FindDefinition(benchmark::State& state)
{
  const KxAPIProperties* catalogue = KxAPIProperties::GetInstance();
  // The last definition is the worst case for a linear scan, as every earlier row is compared
  // first. The catalogue must not be empty, or the index would be -1.
  const KxString last =
      catalogue->GetDefinitions().GetAt(catalogue->GetDefinitions().GetSize() - 1)->GetIdentifier();
  for (auto _ : state) benchmark::DoNotOptimize(catalogue->FindDefinition(last));
}
BENCHMARK(BM_FindDefinition);

void BM_GetIdentifier(benchmark::State& state)
{
  const KxAPIProperties* catalogue = KxAPIProperties::GetInstance();
  for (auto _ : state) benchmark::DoNotOptimize(catalogue->GetIdentifier(16024));
}
BENCHMARK(BM_GetIdentifier);

void BM_GroupXmlRoundTrip(benchmark::State& state)
{
  KxRefPtr<KxPropertyGroup> group(new KxPropertyGroup(0, 119));
  const KxPropertyDefinitionPtrArray& rows = KxAPIProperties::GetInstance()->GetDefinitions();
  // The type code picks the setter, and rows of other types are left out of the group. Values
  // follow the row index: row 3 would store 3 as an int, 1.5 as a float or false as a bool.
  for (int i = 0; i < rows.GetSize(); ++i) {
    const KxPropertyDefinition* row = rows.GetAt(i);
    if (row->GetType() == 1) group->SetInt(row->GetID(), i, true);
    if (row->GetType() == 2) group->SetFloat(row->GetID(), 0.5f * i, true);
    if (row->GetType() == 3) group->SetBool(row->GetID(), i % 2 == 0, true);
  }
  for (auto _ : state) {
    // The document and the receiving group are new in each pass, so their construction and
    // destruction count in the time, while filling the source group does not.
    KxXmlDocument doc;
    KxXmlElement* root = KxXmlElement::AddElement(&doc, KxString("Group"), 0, KxString(""));
    KxXmlElement::WritePropertyGroup(root, group.get());
    KxRefPtr<KxPropertyGroup> back(new KxPropertyGroup(-1, -1));
    KxXmlElement::ReadPropertyGroup(root, back.get());
    benchmark::DoNotOptimize(back->GetNumProperties());
  }
}
BENCHMARK(BM_GroupXmlRoundTrip);

}  // namespace
