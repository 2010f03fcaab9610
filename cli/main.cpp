#include "cli/commands.h"

int main(int argc, char** argv) {
    return glyphix::cli::Run(argc, argv);
}
