#pragma once

#include <string>

#include "keys/source_key.h"

namespace glyphix::cli {

// How the file was read, without a line end: "read as UTF-8 with LF line ends".
std::string FormText(const SourceForm& form);

}  // namespace glyphix::cli
