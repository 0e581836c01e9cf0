/*
 * Drives the macro screen with a whole session of keys stuffed beforehand, then checks the macros
 * in memory, the record on disk and the rows left on the memory console. EditMacros returns only
 * on Q, so each key string has to end with one.
 */
#include "config/edit_macros.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "platform/console.h"
#include "platform/ending.h"
#include "startup/run_program.h"
#include "state/news_config.h"
#include "state/open_files.h"
#include "support/temp_folder.h"
#include "support/temp_path.h"
#include "terminal/doorkit/doorkit.h"

namespace {

namespace fs = std::filesystem;

// The macro screen on the local console (the kit closed), in a temporary
// current folder holding a Bellcast.CFG; keys are stuffed.
class EditMacrosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("BELLCAST_DELAY_SCALE", "0", 1);
    folder_ = temp_.Path();
    inside_.emplace(folder_);
    ResetProgramState();
    plat::ConsoleSetOutput(plat::ConsoleOutput::Memory);
    for (std::string& macro : NewsConfig.Macros) macro = "Default macro.";
    // The file starts out equal to NewsConfig, so a macro that differs in it afterwards was put
    // there by the save.
    const NewsConfigBytes bytes = EncodeNewsConfig(NewsConfig);
    std::ofstream(folder_ / "Bellcast.CFG", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  void TearDown() override {
    ResetProgramState();
    inside_.reset();
    unsetenv("BELLCAST_DELAY_SCALE");
  }
  // Decodes the file itself, since EditMacros ignores a failed save and NewsConfig alone would not
  // show it. A short file leaves the rest of the record zero.
  NewsConfigRecord Saved() const {
    std::ifstream in(folder_ / "Bellcast.CFG", std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    NewsConfigBytes bytes{};
    std::copy_n(text.begin(), std::min(text.size(), bytes.size()), bytes.begin());
    return DecodeNewsConfig(bytes);
  }
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
  static std::string Row(int row) {
    std::string text = plat::ConsoleRowText(row);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  TempFolder temp_{"bellcast-macros"};
  fs::path folder_;
  std::optional<InFolder> inside_;  // the temporary folder is current during a test
};

TEST_F(EditMacrosTest, AnswersReplaceMacrosAndQSavesTheConfiguration) {
  // 1: a new text (Backspace edits it); 2: Enter keeps it; 4: the longest local line.
  KitStuffKeys("1Hellp\bo there\r2\r4" + std::string(260, 'x') + "\rQ");
  EditMacros();
  EXPECT_EQ(NewsConfig.Macros[0], "Hello there");
  EXPECT_EQ(NewsConfig.Macros[1], "Default macro.");
  // Of the 260 characters typed, the local reader drops the last five.
  EXPECT_EQ(NewsConfig.Macros[3], std::string(255, 'x'));
  const NewsConfigRecord saved = Saved();
  EXPECT_EQ(saved.Macros[0], "Hello there");
  EXPECT_EQ(saved.Macros[3], std::string(255, 'x'));
}

// The length 11 is given because the text starts with a NUL, which would otherwise end it at once.
// The literal is in two pieces because "\012" would be read as one octal escape.
TEST_F(EditMacrosTest, AnExtendedKeyIsNoChoice) {
  // PgDn comes as 0 and 81 ("Q"), Alt-N as 0 and 49 ("1"): neither leaves or picks.
  KitStuffKeys(
      std::string("\0Q\0"
                  "12mine\rQ",
                  11));
  EditMacros();
  // Had the 1 after the second NUL counted as a choice, this macro would now be "2mine".
  EXPECT_EQ(NewsConfig.Macros[0], "Default macro.");
  EXPECT_EQ(NewsConfig.Macros[1], "mine");
  EXPECT_EQ(Saved().Macros[1], "mine");
}

TEST_F(EditMacrosTest, TheScreenNamesTheKeysOfTheFourMacros) {
  KitStuffKeys("q");
  EditMacros();
  EXPECT_EQ(Row(2), "      Macro Definitions");
  EXPECT_EQ(Row(4), " 1.  Ctrl-D: Default macro.");
  EXPECT_EQ(Row(5), " 2.  Ctrl-E: Default macro.");
  EXPECT_EQ(Row(6), " 3.  Ctrl-F: Default macro.");
  EXPECT_EQ(Row(7), " 4.  Ctrl-R: Default macro.");
  // The lower-case q is echoed as Q. The prompt is on row 10 because the rule on row 8 is followed
  // by two line ends.
  EXPECT_EQ(Row(10), "(Q=Quit, 1-4) Macro Modification : Q");
}

}  // namespace
