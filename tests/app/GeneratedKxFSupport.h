#pragma once
// The model files of tools/gen_kxf.py for the application's tests: a small block of
// hexahedra over a few states, written into the test's folder (text, binary, compressed
// and byte-swapped binary files). The binary files have no state-info block.
#include <QProcess>
#include <QString>
#include <QStringList>
#include <string>

#include "AppTestSupport.h"

namespace apptest {

// Runs the generator into `folder`; false when it failed.
inline bool WriteGeneratedKxF(const ScratchFolder& folder, int hexahedra, int states)
{
  QProcess process;
  process.start(QStringLiteral("python3"),
                {QString::fromUtf8(PX_SOURCE_DIR) + QStringLiteral("/tools/gen_kxf.py"),
                 QString::fromStdString(folder.Path()), QStringLiteral("-n"),
                 QString::number(hexahedra), QStringLiteral("-s"), QString::number(states)});
  return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit &&
         process.exitCode() == 0;
}

}  // namespace apptest
