// KitShowFile's choice of screen file by the caller's emulation: .ANS, .AVT or
// .RIP (then .ANS), falling back to .ASC and then .MSG; the extension given is
// dropped, and error 9 says that none was there.
#include <filesystem>
#include <fstream>
#include <vector>

#include "support/kit_fixture.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class ShowFileTest : public KitFixture {
 protected:
  TempFolder temp_{"doorkit-choice"};
  const fs::path& folder_ = temp_.Path();
};

TEST_F(ShowFileTest, TheFileFollowsTheEmulation) {
  struct Case {
    uint8_t emulation;
    std::vector<const char*> present;  // extensions of the files in the folder
    const char* shown;                 // nullptr: none is shown, error 9
  };
  // clang-format off
  const Case cases[] = {
      {1, {"ANS", "ASC", "MSG"}, "ANS"},
      {1, {"ASC", "MSG"}, "ASC"},
      {1, {"AVT", "MSG"}, "MSG"},
      {2, {"AVT", "ANS", "ASC"}, "AVT"},
      {2, {"ANS", "MSG"}, "MSG"},
      {3, {"RIP", "ANS", "ASC"}, "RIP"},
      {3, {"ANS", "ASC"}, "ANS"},
      {3, {"AVT", "ASC"}, "ASC"},
      {0, {"ANS", "ASC", "MSG"}, "ASC"},
      {0, {"ANS", "AVT", "RIP", "MSG"}, "MSG"},
      {0, {"ANS", "AVT"}, nullptr},
      {1, {}, nullptr},
  };
  // clang-format on
  const char* all[] = {"ANS", "AVT", "RIP", "ASC", "MSG"};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.emulation) + " " + (c.shown ? c.shown : "none"));
    for (const char* ext : all) fs::remove(folder_ / (std::string("NEWS.") + ext));
    for (const char* ext : c.present)
      std::ofstream(folder_ / (std::string("NEWS.") + ext), std::ios::binary)
          << "file-" << ext << "-text";
    OpenRemote(c.emulation);
    KitShowFile((folder_ / "NEWS.TXT").string());
    const std::string sent = Sent();
    for (const char* ext : all) {
      const bool wanted = c.shown != nullptr && std::string(ext) == c.shown;
      EXPECT_EQ(sent.find(std::string("file-") + ext + "-text") != std::string::npos, wanted)
          << ext << ": " << sent;
    }
    EXPECT_EQ(DoorState.ErrorCode, c.shown ? 0 : 9);
  }
}

}  // namespace
