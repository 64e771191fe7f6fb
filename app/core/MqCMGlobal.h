#pragma once
// The commands that act on no model object: the command log, command files, the error
// switches, the working folder, external programs, the 3D-mouse sensitivities, leaving
// the program and the reader preferences.
#include "MqCommandModule.h"  // base class

class KxStringArray;

class MqCMGlobal : public MqCommandModule {
 public:
  MqCMGlobal();
  ~MqCMGlobal() override;

  int StartLogging(KxString fileName);
  int StopLogging();
  // 256 whatever the file's outcome; `fileResult` receives the file's own result (below
  // 256 when a line stopped it or it could not be read).
  int Source(KxString fileName, int* fileResult = nullptr);
  // Runs a command file chosen outside the command language (the program's "-c", the File
  // menu) as its own folder's file: that folder becomes the working folder, so that the
  // file's relative names are read against it. A pipe or a terminal leaves the working
  // folder as it is.
  int SourceInItsFolder(KxString fileName, int* fileResult = nullptr);
  // Switches: 1 on, 0 off, 255 not given (counts as on).
  int SetCommandFileStopOnError(unsigned char on);
  int SetSuppressErrorDialog(unsigned char on);
  int SetExitOnError(unsigned char on);
  int ChangeDirectory(const KxString& folder);
  int PrintWorkingDirectory();
  // Starts the program with exactly these arguments (no shell) and does not wait for it.
  int RunExternalTool(const KxString& tool, const KxStringArray& parameters);
  // Values above 2.99e38 are not given.
  int Set3DMouseSettings(float rotation, float translation);
  // Ends the event loop with status 0, or 1 when a failed command under exit on error
  // asked for it.
  int Exit(bool failed = false);
  int SetMarcElementSetParts(unsigned char on);
  int SetMarcFirstElementSetPriority(unsigned char on);
  int SetMarcLegacyReader(unsigned char on);
  int SetMarcMentatLinearExtrapolation(unsigned char on);
  int SetOdbAutoConvert(unsigned char value);
};
