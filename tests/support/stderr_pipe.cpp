/*
 * Points descriptor 2 at a pipe and keeps the old target in a duplicate for the destructor to put
 * back. The pipe is non-blocking so that Take returns once it is empty.
 */
#include "support/stderr_pipe.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

StderrPipe::StderrPipe() {
  if (pipe2(pipe_, O_NONBLOCK) != 0) {
    ADD_FAILURE() << "pipe2 failed";
    return;
  }
  saved_ = dup(2);
  dup2(pipe_[1], 2);
}

StderrPipe::~StderrPipe() {
  if (saved_ >= 0) {
    dup2(saved_, 2);
    close(saved_);
  }
  if (pipe_[0] >= 0) close(pipe_[0]);
  if (pipe_[1] >= 0) close(pipe_[1]);
}

std::string StderrPipe::Take() const {
  std::string out;
  char buf[512];
  ssize_t n;
  while ((n = read(pipe_[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  return out;
}
