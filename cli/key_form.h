#pragma once

#include <string>

#include "keys/source_key.h"

namespace glyphix::cli {

// How the file was read, without a line end: "read as UTF-8 with LF line ends", with ", sides in
// quotes kept as they stand from line 5" after a quoted-sides tag.
std::string FormText(const SourceForm& form);

}  // namespace glyphix::cli
