#pragma once
// The program's command-line options and its version texts. The pre-pass runs over
// argv before any Qt object exists; the options parser reads the arguments as the shell
// gave them (names with blanks stay whole: nothing is joined and split again).
#include "KxString.h"

class KxStringArray;

struct MqCommandLineOptions {
  bool m_bSoftwareRendering = false;   // "-software"
  bool m_bDebug = false;               // "-debug"
  bool m_bNoTBB = false;               // "-notbb"
  KxString m_sFile;                    // the last plain argument not taken by "-c" or "-dir"
  KxString m_sCommandFile;             // the plain argument after "-c"
  KxString m_sLanguage;                // "-lang=<code>"
  KxString m_sDirectory;               // the plain argument after "-dir"
  bool m_bSaveToCloudEnabled = false;  // "-enablesavetocloud"
};

// False when the program is to stop ("-version", after printing the version text to
// standard output). Removes "-nobeta", closes up the vector and null-terminates it.
bool MqArgumentPrePass(int& argc, char** argv);
// The first argument is the program and is skipped. Always true: an unknown switch is a
// plain argument, and "-c" or "-dir" at the end leaves its field empty.
bool MqParseCommandLine(MqCommandLineOptions& options, const KxStringArray& arguments);

KxString MqGetProductName();             // "Pyxant Quarn"
KxString MqGetProductNameWithVersion();  // "Pyxant Quarn 10.2"
KxString MqGetPlatformName();            // "Windows": the name files and messages record
// The major version; each output may be null. The text is "10.2".
int MqGetVersion(int* major, int* minor, KxString* text, int* build);
// "Pyxant Quarn version 10.2-6 for Windows"
KxString MqGetVersionMessage();
// Prints the version message to standard output (no window exists yet).
void MqShowVersionMessage();
// The user-interface language code from "-lang=" or, when that is blank, the system
// locale name: lower-cased, cut at its first underscore, "nb" becoming "no".
KxString MqGetLanguageCode(const KxString& option, const KxString& systemLocale);
