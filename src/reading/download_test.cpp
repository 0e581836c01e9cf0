/*
 * Checks how ExpandTemplate builds a download command, with the fixture fixing the DoorState
 * values that the percent codes stand for, a table pairing templates with finished commands, and
 * two separate tests for long names and the length limit.
 */
#include "reading/download.h"

#include <gtest/gtest.h>

#include "startup/run_program.h"
#include "terminal/doorkit/door_state.h"

namespace {

struct TemplateCase {
  const char* command_template;
  const char* file_name;
  const char* expected;
};

class ExpandTemplateTest : public ::testing::TestWithParam<TemplateCase> {
 protected:
  void SetUp() override {
    ResetProgramState();
    // %B gives Baud, %P ComPort, %R UserNumber, %T SecondsLeft, %N Node and %G Emulation; the
    // expected strings in the table rest on these numbers.
    DoorState.Baud = 2400;
    DoorState.ComPort = 1;
    DoorState.UserNumber = 17;
    DoorState.SecondsLeft = 3600;
    DoorState.Node = 3;
    DoorState.Emulation = 1;
  }
};

TEST_P(ExpandTemplateTest, ReplacesEveryUpperCaseCode) {
  const TemplateCase& c = GetParam();
  EXPECT_EQ(ExpandTemplate(c.command_template, c.file_name), c.expected);
}

// 133 characters: 9 for the folder, 120 letters and 4 for the extension.
const std::string kLongPath = "C:\\FILES\\" + std::string(120, 'A') + ".ZIP";

INSTANTIATE_TEST_SUITE_P(
    Codes, ExpandTemplateTest,
    ::testing::Values(TemplateCase{"GSZ.EXE port %P estimate 0 %B sz -m %F", "C:\\FILES\\NEWS.ZIP",
                                   "GSZ.EXE port 1 estimate 0 2400 sz -m C:\\FILES\\NEWS.ZIP"},
                      TemplateCase{"%R %T %N %G", "", "17 3600 3 1"},
                      TemplateCase{"rate %b and %f stay", "x", "rate %b and %f stay"},
                      TemplateCase{"100% %Q %", "x", "100% %Q %"},
                      TemplateCase{"%F%F", "ab", "abab"},
                      // A value holding a code is put in as it is.
                      TemplateCase{"sz %F", "odd%Fname", "sz odd%Fname"}));

TEST_F(ExpandTemplateTest, CodeAfterALongFileNameIsStillReplaced) {
  const std::string result = ExpandTemplate("%F %B", kLongPath);
  EXPECT_EQ(result, kLongPath + " 2400");
}

TEST_F(ExpandTemplateTest, ResultIsCutTo255) {
  // Uncut this would be 600 characters, so the limit falls inside the second name.
  const std::string result = ExpandTemplate("%F%F%F", std::string(200, 'x'));
  EXPECT_EQ(result.size(), 255u);
}

}  // namespace
