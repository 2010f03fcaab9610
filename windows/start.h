#pragma once

#include <QString>

#include "core/key_folder.h"
#include "windows/command_line.h"

class InstanceServer;
class frmTranslate;

namespace glyphix {
class MessageBox;
}

// The key folder of the layout and environment, made ready for use. What keeps it from use is
// shown in a message box; the program then goes on without keys, and its messages still name
// the folder where it is known.
glyphix::KeyFolder StartKeyFolder(glyphix::KeyFolderLayout layout,
                                  const glyphix::KeyFolderEnvironment& environment,
                                  glyphix::MessageBox& messages);

// The start procedure: empties the key tables, creates the main window over the key folder of
// the layout, runs its Load event, shows it centred on the screen and runs the program until the
// main window closes or File > Exit is chosen. Needs a QApplication; returns the event loop's
// exit code. options carries what the command line asks for (ReadCommandLine).
// A program started while this one runs hands its start over to it: a file it names opens in a
// Key Editor of this window, --new-key opens one on a new key, and the window comes forward.
void AcceptHandedFiles(InstanceServer& server, frmTranslate& window);

// What a later start with --new-key hands over in place of a file: never a file's name, since the
// files handed over are absolute.
inline const QString kNewKeyHandedOver = QStringLiteral("--new-key");

int Main(glyphix::KeyFolderLayout layout, const StartOptions& options);
