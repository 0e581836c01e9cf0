// The file attach box and its questions, on a caller's line: the file's size,
// date and time as the box shows them, Enter and N at the download question, "?"
// at the protocol prompt, and a protocol command without parameters.
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "childexec/swap.h"
#include "reading/download.h"
#include "state/news_config.h"
#include "state/run_state.h"
#include "support/download_test_fixture.h"

namespace {

namespace fs = std::filesystem;

class DownloadBoxTest : public DownloadFixture {
 protected:
  void SetUp() override {
    DownloadFixture::SetUp();
    NewsConfig.ProtocolPath = root_.string() + "/";
  }
  // A file of the given size (sparse) last changed at the given local time.
  fs::path Attached(std::uintmax_t size, int year, int month, int day, int hour, int minute) {
    const fs::path path = root_ / "FILE.ZIP";
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, size);
    struct tm when {};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_isdst = -1;
    const timespec stamp{mktime(&when), 0};
    const timespec times[2] = {stamp, stamp};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    return path;
  }
};

TEST_F(DownloadBoxTest, TheBoxShowsSizeDateAndTimeAndEnterOrNAnswersNo) {
  struct Case {
    const char* answer;
    std::uintmax_t size;
    int year, month, day, hour, minute;
    const char* size_text;
    const char* stamp;
  };
  const Case cases[] = {
      {"\r", 5, 1995, 6, 7, 8, 4, "5 bytes.", "06/07/95  08:04"},
      {"n", 999999, 2005, 12, 31, 23, 59, "999,999 bytes.", "12/31/5  23:59"},
      {"N", 1000000, 2026, 1, 2, 0, 0, "1,000k", "01/02/26  00:00"},
      {"x\r", 12345678, 1999, 10, 9, 13, 30, "12,345k", "10/09/99  13:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    const fs::path path = Attached(c.size, c.year, c.month, c.day, c.hour, c.minute);
    OpenRemote(1);
    Type(c.answer);  // keys other than Y, N and Enter are ignored
    EXPECT_FALSE(OfferAttachedFile(path.string()));
    const std::string sent = Sent();
    EXPECT_NE(sent.find("FILE.ZIP"), std::string::npos) << sent;
    EXPECT_NE(sent.find("60 mins"), std::string::npos) << sent;
    EXPECT_NE(sent.find(c.size_text), std::string::npos) << sent;
    EXPECT_NE(sent.find(c.stamp), std::string::npos) << sent;
    EXPECT_NE(sent.find("38400 baud"), std::string::npos) << sent;
    EXPECT_NE(sent.find("No", sent.find("[No]: ") + 6), std::string::npos) << sent;
    EXPECT_EQ(sent.find("Please enter selection:"), std::string::npos) << sent;
    EXPECT_EQ(fs::current_path(), root_);
  }
}

TEST_F(DownloadBoxTest, AQuestionMarkShowsTheProtocolListAgain) {
  std::ofstream(root_ / "BC-PLIST.HLP") << "Protocols of this board\r\n";
  const fs::path path = Attached(5, 2020, 1, 1, 12, 0);
  OpenRemote(1);
  std::string all;
  std::thread far_end([&] {
    EXPECT_TRUE(PlayFarEnd({{"download this file now?", "y"},
                            {"Please enter selection:", "?"},
                            {"Please enter selection:", "q"}},
                           all));
  });
  EXPECT_FALSE(OfferAttachedFile(path.string()));
  far_end.join();
  all += Sent();
  EXPECT_EQ(Count(all, "Protocols of this board"), 2u) << all;
  EXPECT_EQ(Count(all, "Please enter selection:"), 2u) << all;
  EXPECT_EQ(all.find("Not available."), std::string::npos) << all;
  EXPECT_FALSE(fs::exists(root_ / "Bellcast.TMP"));
}

TEST_F(DownloadBoxTest, ACommandWithoutParametersIsNotAvailable) {
  // The program name alone: nothing to hand it, so no transfer starts.
  NewsConfig.ZmodemCommand = "sz";
  const fs::path path = Attached(5, 2020, 1, 1, 12, 0);
  OpenRemote(1);
  std::string all;
  std::thread far_end([&] {
    EXPECT_TRUE(
        PlayFarEnd({{"download this file now?", "Y"}, {"Please enter selection:", "Z"}}, all));
  });
  EXPECT_TRUE(OfferAttachedFile(path.string())) << "a chosen protocol counts as the reading pause";
  far_end.join();
  all += Sent();  // the rest went out with the flush on this thread
  EXPECT_NE(all.find("Not available."), std::string::npos) << all;
  EXPECT_EQ(all.find("Ready to send."), std::string::npos) << all;
  EXPECT_FALSE(fs::exists(root_ / "Bellcast.TMP"));
  EXPECT_EQ(fs::current_path(), root_);
}

}  // namespace
