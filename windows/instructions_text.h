#pragma once

#include <QString>

// The help text of the Instructions window: how to write a source key, fourteen blocks separated
// by an empty line (CR LF CR LF), the sample key lines one CR LF apart, no final line break.
// Source keys go in the directory of Glyphix!, or in keyFolder when it isn't empty.
QString BuildInstructionsText(const QString& keyFolder = QString());
