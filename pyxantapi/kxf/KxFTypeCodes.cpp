/*
 * Translates by offset, range check or table lookup; input outside the accepted values yields a
 * fixed fallback number instead of a recorded error.
 */
#include "KxFTypeCodes.h"

#include "KxElementType.h"

int KxFTypeToBlockCode(int blockType)
{
  return blockType + KXF_FIRST_BLOCK_CODE;
}

int KxFBlockCodeToType(int blockCode)
{
  if (blockCode < KXF_FIRST_BLOCK_CODE || blockCode > KXF_LAST_BLOCK_CODE)
    return KXF_BLOCK_TYPE_ILLEGAL;
  const int type = blockCode - KXF_FIRST_BLOCK_CODE;
  // Block code 1014 gives type 13; 1037 gives 36, as does every later code up to 1500.
  return type < KXF_BLOCK_TYPE_UNKNOWN ? type : KXF_BLOCK_TYPE_UNKNOWN;
}

int KxFElementTypeToCode(int elementType)
{
  if (elementType < 0 || elementType >= KX_ELEMENT_TYPE_COUNT) return 999;
  return KxElementTypeTable[elementType].kxfCode;
}

int KxFElementCodeToType(int elementCode)
{
  // Old writers stored beams as 17.
  if (elementCode == 17) return 0;
  if (elementCode == 999) return KX_ELEMENT_TYPE_UNKNOWN;
  // This returns the entry's own type, while KxFElementTypeToCode indexes by position, so round
  // trips need table positions equal to types.
  for (const KxElementTypeInfo& info : KxElementTypeTable)
    if (info.kxfCode == elementCode) return info.type;
  return KX_ELEMENT_TYPE_UNKNOWN;
}

int KxFCrossSectionCodeToType(int code)
{
  return code >= 0 && code <= 8 ? code : -999;
}

int KxFCrossSectionTypeToCode(int type)
{
  return type >= 0 && type <= 8 ? type : -999;
}

int KxFPropertyTypeToCode(int type)
{
  if (type >= 1 && type <= 8) return type;
  // Type 9 has no code, so 10 is stored as 9 and 12 as 11.
  if (type >= 10 && type <= 12) return type - 1;
  return -1;
}

int KxFFindStepIndex(int stateIndex, const int* stepNumbers, int count)
{
  if (!stepNumbers) return -1;
  return KxFFindStepIndexOf(stateIndex, count, [stepNumbers](int i) { return stepNumbers[i]; });
}
