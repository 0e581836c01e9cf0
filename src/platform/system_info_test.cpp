#include "platform/system_info.h"

#include <gtest/gtest.h>

namespace {

TEST(SystemInfo, ReportsTheDataSegment) {
  // Every process has a data segment; 0 would mean /proc/self/statm was not read.
  EXPECT_GT(plat::DataSegmentBytes(), 0);
}

}  // namespace
