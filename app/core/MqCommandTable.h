#pragma once
// The command table of the application: the static commands followed by the commands
// that object classes contribute, matched by abbreviated words (case-sensitive).
#include "KxCommandTableBase.h"  // base class

struct tm;

class MqCommandTable : public KxCommandTableBase {
 public:
  MqCommandTable();  // drops disabled commands
  ~MqCommandTable() override;

  // The command list file: a title line, "Updated: " with the local time (or `now` when
  // given), a header line, then token, parameters and description per command, tab
  // separated, in table order. False when the file cannot be written.
  bool WriteCommandList(const KxString& fileName, const struct tm* now = nullptr);
};

// Adds the static commands; false when an item cannot be made or added.
bool MqFillCommandTable(MqCommandTable& table);
// The number of static commands.
int MqGetNumStaticCommands();
