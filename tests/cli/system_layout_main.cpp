// glyphix-cli as the system layout builds it, for the tests of that layout in a tree they lay out.

#include "cli/run.h"

int main(int argc, char** argv) {
    return glyphix::cli::Run(argc, argv, glyphix::KeyFolderLayout::System);
}
