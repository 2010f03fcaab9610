#pragma once

#include <filesystem>
#include <string_view>

#include "keys/result.h"

namespace glyphix {

// Replaces the contents of the file at path with exactly bytes, whole or not at all. The bytes
// go to a hidden temporary file beside the target (".<name>.XXXXXX", the name cut short where
// the temporary's would be too long for the file system), which is synced, given
// the old file's owner and permission bits (a new file gets 0666 less the umask), renamed over
// the target, and the folder synced; a crash leaves the old file or the new one, never a mix.
// A symbolic link is followed and stays a link. A target that exists but that we may not write
// is refused, as is a directory. A target that is no regular file (a device) is written in
// place, as it can't be replaced. Temporaries that a killed writer left for the same target are
// removed after a successful replacement. On failure the old file is as it was, no temporary is
// left, and the error reads "can't open <path>: <reason>" or "can't write <path>: <reason>".
[[nodiscard]] Result<void> ReplaceFile(const std::filesystem::path& path, std::string_view bytes);

// Whether name is a temporary that ReplaceFile makes for the file targetName.
bool IsReplacementTemporary(std::string_view name, std::string_view targetName);

}  // namespace glyphix
