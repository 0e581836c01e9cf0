#include "platform/system_info.h"

#include <sys/utsname.h>

namespace plat {

std::string KernelRelease() {
  utsname names{};
  return uname(&names) == 0 ? names.release : "";
}

}  // namespace plat
