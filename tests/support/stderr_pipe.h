// stderr to a pipe of its own for in-process tests of what the program writes
// there (so stderr is not the file of stdin or stdout); put back when the
// object goes.
#pragma once

#include <string>

class StderrPipe {
 public:
  StderrPipe();  // a failure fails the test
  ~StderrPipe();
  StderrPipe(const StderrPipe&) = delete;
  StderrPipe& operator=(const StderrPipe&) = delete;

  // The pipe's write end, the file stderr is now (to point another descriptor at it).
  int WriteEnd() const { return pipe_[1]; }
  // Everything written to stderr since the last call.
  std::string Take() const;

 private:
  int pipe_[2] = {-1, -1};
  int saved_ = -1;
};
