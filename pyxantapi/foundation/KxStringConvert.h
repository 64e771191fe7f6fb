// Values read from text (property values, command parameters and settings arrive as
// KxString) and a few text and index helpers.
//
// The readers behave like the wide scanf formats they stand for, always with '.' as the
// decimal point: leading white space is skipped, text after the last value is ignored
// ("1.5abc" reads as 1.5), and a blank text gives false with the output untouched.
#ifndef KXSTRINGCONVERT_H
#define KXSTRINGCONVERT_H

class KxIntArray;
class KxString;
class KxVector;
class KxVectorD;

// True when exactly one value was read ("%f", "%lf", "%d").
bool KxStringToFloat(const KxString& text, float* value);
bool KxStringToDouble(const KxString& text, double* value);
bool KxStringToInt(const KxString& text, int* value);
// Three components separated by white space, or by commas with the flag; true when all
// three were read. Components are stored as they are read, so a failed parse may
// leave the first ones changed.
bool KxStringToVector(const KxString& text, KxVector* v, bool commas = false);
bool KxStringToVectorD(const KxString& text, KxVectorD* v, bool commas = false);
// Up to count (at most 16) numbers separated by white space, as " %f %f ..." reads them:
// returns how many were read; the first ones are stored even when fewer were found.
int KxStringScanFloats(const KxString& text, float* values, int count);
// Three integers stored as bytes. A value outside 0..255 is clamped with the clamp flag
// and makes the result false (output untouched) without it.
bool KxStringToRGB(const KxString& text, unsigned char* rgb, bool commas = false,
                   bool clamp = false);
// Comma-separated integers and ranges ("1,3-5,9"), each value once in order of first
// appearance; an empty entry ends the list. False, with the array unchanged, for a
// blank text, an entry that is not a non-negative integer or range, or a list of more
// than KX_INT_LIST_MAX values.
bool KxStringToIntList(KxString text, KxIntArray& list);
const int KX_INT_LIST_MAX = 10000000;

// Builds a text from up to two pieces in a buffer of size characters: replace starts
// from the first piece, otherwise both are appended to what the buffer holds. Pieces are
// cut to the room left; the last character is always a terminator.
void KxStrCopyCat(char16_t* buffer, const char16_t* first, const char16_t* second, int size,
                  bool replace);
// Ends the text at its first line feed.
void KxCutAtNewline(char16_t* text);
// Subtracts 1 from each of count values (the lowest int, which has none below it, is left
// as it is); false for a null array or a negative count.
bool KxMakeIndicesZeroBased(int* values, int count);
// Whether the integer's truth value equals the flag.
bool KxTruthEquals(bool flag, int value);

#endif
