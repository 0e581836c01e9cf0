// What the program tells about the system it runs on.
#pragma once

#include <string>

namespace plat {

// The kernel's release ("6.1.0-13-amd64"), or empty when it cannot be read.
std::string KernelRelease();

}  // namespace plat
