#pragma once

#include <QString>

#include "core/settings_file.h"

// Chooses the program's settings file for the layout (glyphix::SettingsFile) and makes it the
// one every QtSettingsStore uses, after AdoptFormerLastKey has brought over what earlier versions
// remembered; and the state file (glyphix::StateFile), which takes the settings' LastKey over
// the first time it has none.
void ChooseProgramSettings(glyphix::KeyFolderLayout layout,
                           const glyphix::SettingsEnvironment& environment);

// Copies the LastKey of formerFile into file when file has none, so that an update still opens
// with the key used last. Once file has a LastKey the former file is never read again; it is left
// as it is, for a copy of an earlier version that may still use it.
void AdoptFormerLastKey(const QString& file, const QString& formerFile);
