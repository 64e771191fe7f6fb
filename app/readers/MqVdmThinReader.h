// What the thin kit readers share: their description record, the opening of the first
// file with the kit library of their type, the release of that library, and the ways
// their recognition tests read a file.
#ifndef MQVDMTHINREADER_H
#define MQVDMTHINREADER_H

#include <cstdio>
#include <functional>

class KxASCIIFile;
class KxErrorBase;
class KxFRElementGroup;
struct KxFRElementProperty;
template <class T>
class KxFRList;
class KxProgress;
class KxString;
class KxStringArray;
class MqVdmReader;
struct KxFEMReaderInfo;

// The generic reader's flags, then the four texts and the integers 0 and 9.
bool MqThinReaderInfo(MqVdmReader& reader, KxFEMReaderInfo& info, const char16_t* name,
                      const char16_t* key, const char16_t* description, const char16_t* filter);

// The common opening: 2002 while the type's row is empty; the layer's data functions
// (1100 without, or without a file), the library into *library (1002 when it cannot be
// created), bound and opened with the first file (the layer's error chained), then the
// generic Init (initFailCode on failure). Errors name the source and function given.
// afterOpen, when given, runs between a successful open and the generic Init.
bool MqThinReaderInit(MqVdmReader& reader, void** library, int libraryType,
                      const KxStringArray& fileNames, KxProgress* progress, const char* source,
                      const char* function, int initFailCode,
                      const std::function<void()>& afterOpen = nullptr);

// Closes the reader's file, then ends the library made by MqThinReaderInit.
void MqThinReaderRelease(MqVdmReader& reader, void** library, int libraryType);

// The material numbers of the elements ("MID.E") as the model's part property: one entry
// per distinct number, ascending, named by entryFormat ("%d" the number). Without the
// dataset the info fails with 1007 unless missingAsZero, when every element has material
// 0 (and the element block gets zeros).
bool MqMaterialPropertyInfo(MqVdmReader& reader, int numElements,
                            KxFRList<KxFRElementProperty>& properties, const char16_t* entryFormat,
                            bool missingAsZero, const char* source, const char* function);
bool MqMaterialProperties(MqVdmReader& reader, int numElements, KxFRElementGroup& group,
                          bool missingAsZero);

// The file opened for binary reading; null, with 1104 ("File open error") recorded on the
// reader at the source, function and line given, when it cannot be opened.
FILE* MqThinReaderOpen(KxErrorBase& reader, const KxString& path, const char* source,
                       const char* function, int line);

// The file opened for reading as text, as MqThinReaderOpen opens it, and put past the
// UTF-8 byte-order mark an editor may have written before the first line.
FILE* MqThinReaderOpenText(KxErrorBase& reader, const KxString& path, const char* source,
                           const char* function, int line);
// A text file opened for a recognition test: read in the encoding its byte-order mark
// names, past the mark (8-bit text without one). False when it cannot be opened.
bool MqOpenTextFile(KxASCIIFile& file, const KxString& path);

// A line of at most size - 1 bytes, its line end kept; a longer line goes on in the next
// read. False at the end of the file, on a read error, or when the line holds a zero byte
// (a text file has none, so a test stops there).
bool MqReadNarrowLine(FILE* f, char* buffer, int size);
// A line as MqReadNarrowLine reads it, one unit per byte, into a buffer of `units` units;
// the line's text ends at its first zero byte, and zeroByte (when given) says whether the
// line held one. False at the end of the file or on a read error.
bool MqReadWideLine(FILE* f, char16_t* buffer, int units, bool* zeroByte);

// A line of a text file for a recognition test: at most 1022 characters, its line end
// kept; the rest of a longer line comes with the next read. A test that reads n lines so
// reads a bounded prefix of the file, however long its first line is (a file of zeros has
// none). False at the end of the file, on a read error, or at a line holding a zero byte.
bool MqReadTextLine(KxASCIIFile& file, KxString& line);

// Up to `lines` wide line reads of 1022 characters at most (a failed read counts too):
// true at the first line that passes the test. With textOnly the search ends at a line
// holding a zero byte (a text file has none); without it binary files are searched too.
// Closes the file in either case.
bool MqSearchWideLines(FILE* f, int lines, bool textOnly,
                       const std::function<bool(const KxString&)>& test);

// The file name's extension from its last point on, in lower case; empty without one.
KxString MqLowerExtension(const KxString& path);

#endif
