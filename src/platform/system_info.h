// What the program tells about the system it runs on.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The kernel's release ("6.1.0-13-amd64"), or empty when it cannot be read.
std::string KernelRelease();
// The C library's text for an error number ("No such file or directory").
std::string ErrorText(int error_number);
// This process's id (scratch file names carry it).
int ProcessId();
// The size of this process's data segment in bytes (the "data" pages of
// /proc/self/statm); 0 when it cannot be read.
int64_t DataSegmentBytes();
// Bytes of heap in use (the allocator's own count; the data segment for an
// allocator that keeps none, a sanitizer's say): the figure a DOS program
// would have swapped out.
int64_t HeapBytesInUse();
// Stops this process with SIGSTOP, so that a test can look at it mid-step.
void StopThisProcess();
// Kills this process with SIGKILL at once: a crash, as the crash tests need.
void KillThisProcess();

}  // namespace plat
