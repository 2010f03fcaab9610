/*
 * Gets the process's memory figures by opening /proc/self/status afresh on each call and walking
 * its lines to the wanted field; the peak is reset through /proc/self/clear_refs.
 */
#include "process_memory.h"

#include <fstream>
#include <string>

namespace glyphix::bench {
namespace {

// A "Name:   1234 kB" line of /proc/self/status, in bytes.
std::size_t StatusValue(const std::string& name) {
    std::ifstream status("/proc/self/status");
    std::string field;
    while (status >> field) {
        if (field == name) {
            std::size_t kilobytes = 0;
            status >> kilobytes;
            return kilobytes * 1024;
        }
        // Skips the rest of the line, so the next word read is a field name.
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

}  // namespace

std::size_t ResidentBytes() {
    return StatusValue("VmRSS:");
}

std::size_t PeakResidentBytes() {
    return StatusValue("VmHWM:");
}

bool ResetPeakResident() {
    std::ofstream clearRefs("/proc/self/clear_refs");
    clearRefs << "5";
    clearRefs.flush();
    return static_cast<bool>(clearRefs);
}

}  // namespace glyphix::bench
