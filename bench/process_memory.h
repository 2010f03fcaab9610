#pragma once

#include <cstddef>

namespace glyphix::bench {

// The process's resident memory now and its peak since the start or the last reset, from
// /proc/self/status; 0 where that can't be read.
std::size_t ResidentBytes();
std::size_t PeakResidentBytes();

// Lowers the peak to the current resident memory (Linux clear_refs), so that the peak of one
// operation can be read in a process that did other work before. False if the kernel refuses.
bool ResetPeakResident();

}  // namespace glyphix::bench
