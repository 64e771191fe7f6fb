#pragma once
// Conversions between the numbers a KxF file stores and the library's own: block types
// and binary block codes, element codes, cross-section and property value type codes,
// and the step of a per-step block that applies to a state. Free functions without state.

// Block types are the positions in the keyword table (0..36); 36 is "*UNKNOWN".
const int KXF_NUM_BLOCK_TYPES = 37;
const int KXF_BLOCK_TYPE_UNKNOWN = 36;
// What KxFBlockCodeToType gives for a code outside 1001..1500.
const int KXF_BLOCK_TYPE_ILLEGAL = 500;
const int KXF_FIRST_BLOCK_CODE = 1001;
const int KXF_LAST_BLOCK_CODE = 1500;

// type + 1001.
int KxFTypeToBlockCode(int blockType);
// 1001..1036 give 0..35, 1037..1500 give 36 (unknown, skipped), anything else 500.
int KxFBlockCodeToType(int blockCode);
// The element-type table's KxF code; 999 for a type without one.
int KxFElementTypeToCode(int elementType);
// The inverse; 17 also gives 0 ("Beam"), an unknown code 21 ("Unknown").
int KxFElementCodeToType(int elementCode);
// Codes 0..8 map to themselves; anything else gives -999.
int KxFCrossSectionCodeToType(int code);
int KxFCrossSectionTypeToCode(int type);
// Property value types 1..8 keep their number, 10..12 become 9..11; anything else -1.
int KxFPropertyTypeToCode(int type);
// The index of the step that applies to a 0-based state: with ascending step numbers
// the last step whose number is at most state + 1 (-1 before the first step); with step
// numbers out of order only an exact match counts. -1 for a missing or empty list or a
// negative state.
int KxFFindStepIndex(int stateIndex, const int* stepNumbers, int count);
// The same over the count step numbers stepNumber(0 .. count - 1) gives: a block
// asks its own records, with no list of their numbers made for the question.
template <typename StepNumber>
int KxFFindStepIndexOf(int stateIndex, int count, StepNumber stepNumber)
{
  if (stateIndex < 0 || count <= 0) return -1;
  // The 1-based state number, computed wide so that the largest index does not wrap.
  const long long n = static_cast<long long>(stateIndex) + 1;
  bool ascending = true;
  for (int i = 1; i < count && ascending; i++) ascending = stepNumber(i) >= stepNumber(i - 1);
  if (!ascending) {
    for (int i = 0; i < count; i++)
      if (stepNumber(i) == n) return i;
    return -1;
  }
  if (n < stepNumber(0)) return -1;
  for (int i = 0; i + 1 < count; i++)
    if (stepNumber(i) <= n && n < stepNumber(i + 1)) return i;
  return count - 1;
}
