#include "platform/system_info.h"

#include <sys/utsname.h>
#include <unistd.h>

#include <csignal>

namespace plat {

std::string KernelRelease() {
  utsname names{};
  return uname(&names) == 0 ? names.release : "";
}

int ProcessId() { return static_cast<int>(getpid()); }
void StopThisProcess() { raise(SIGSTOP); }
void KillThisProcess() { raise(SIGKILL); }

}  // namespace plat
