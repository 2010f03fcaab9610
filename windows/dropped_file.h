#pragma once

#include <QString>
#include <optional>
#include <string_view>

#include "keys/result.h"

// A file dropped on a text box larger than this is refused: its text would take several times
// its size in memory, and no phrase to encode runs that long.
inline constexpr qint64 kMaxDroppedFileBytes = 100LL * 1024 * 1024;

// The text that a file's bytes hold: UTF-8 when they are valid UTF-8 (a byte-order mark left
// out), Windows-1252 otherwise. Nothing for bytes with a NUL in them, which no text file holds
// and nearly every other file does.
std::optional<QString> TextOfFileBytes(std::string_view bytes);

// What the file system tells of path without reading it: why it can't be put in a text box (a
// folder, no regular file, too large), or nothing against it.
glyphix::Result<void> CheckDroppedFile(const QString& path);

// The text of the file at path, or why it can't be put in a text box: it can't be read, isn't a
// text file or is larger than kMaxDroppedFileBytes. The messages name the path.
glyphix::Result<QString> ReadDroppedFile(const QString& path);
