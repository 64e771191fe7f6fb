// What the readers whose file reading is not built yet share: their description record
// and the failure of an open.
#ifndef MQTHINREADERINFO_H
#define MQTHINREADERINFO_H

class KxFEMReader;
struct KxFEMReaderInfo;

// The four texts of the record; the flags and integers keep their defaults.
void MqFillThinReaderInfo(KxFEMReaderInfo& info, const char16_t* name, const char16_t* key,
                          const char16_t* description, const char16_t* filter);
// Records "not implemented" (2002) on the reader, at the class's source and function;
// always false.
bool MqThinReaderNotBuilt(KxFEMReader* reader, const char* file, const char* function, int line);

#endif
