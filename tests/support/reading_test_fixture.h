// Test fixture of the reading modes: a temporary board folder (the current
// folder, also the start folder) with USERS.DAT and a news database, the
// program state of a fresh run for a remote caller, and the kit open over a
// socket pair whose far end is played by a thread: it collects everything the
// program sends and answers each expected text with the keys of a script.
// The kit's inactivity limit is short, so a script that runs dry ends the run
// instead of hanging the test.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "newsdb/news_database.h"
#include "platform/caller_line.h"
#include "platform/console.h"
#include "platform/cp437.h"
#include "platform/ending.h"
#include "reading/item_renderer.h"
#include "startup/run_program.h"
#include "state/board_records.h"
#include "state/news_config.h"
#include "state/news_item.h"
#include "state/run_state.h"
#include "support/news_database_writer.h"
#include "support/socket_pair.h"
#include "support/temp_folder.h"
#include "support/temp_path.h"
#include "terminal/doorkit/doorkit.h"
#include "terminal/percent_codes.h"

namespace reading_test {

inline constexpr const char* kPausePrompt = "<MORE>";

// The far end of the caller's line.
class FarEnd {
 public:
  explicit FarEnd(int fd) : fd_(fd) {}
  ~FarEnd() { Stop(); }
  // When `text` has arrived (after the text of the step before), run `before`
  // (if any) and send `keys`.
  void Answer(std::string text, std::string keys, std::function<void()> before = {}) {
    steps_.push_back({std::move(text), std::move(keys), std::move(before)});
  }
  void Start() {
    thread_ = std::thread([this] { Run(); });
  }
  // Stops the thread once it has read what the program sent (the program has
  // flushed its line by then).
  void Stop() {
    if (!thread_.joinable()) return;
    stop_ = true;
    thread_.join();
  }
  std::string Output() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return output_;
  }
  std::size_t StepsAnswered() const { return next_; }
  std::size_t Steps() const { return steps_.size(); }

 private:
  struct Step {
    std::string Text;
    std::string Keys;
    std::function<void()> Before;
  };

  void Run() {
    std::size_t search_from = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (std::chrono::steady_clock::now() < deadline) {
      // Once stopped, the program's output is all in the socket already: what
      // a poll that does not wait finds is the rest of it.
      const bool stopping = stop_;
      pollfd p{fd_, POLLIN, 0};
      const int ready = poll(&p, 1, stopping ? 0 : 20);
      if (ready > 0 && (p.revents & POLLIN)) {
        char buf[65536];
        const ssize_t n = read(fd_, buf, sizeof buf);
        if (n <= 0) {
          if (stop_) break;
          std::this_thread::sleep_for(std::chrono::milliseconds(5));
          continue;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        output_.append(buf, static_cast<std::size_t>(n));
      } else if (ready > 0) {
        if (stop_) break;  // hung up
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      } else if (stopping) {
        break;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      while (next_ < steps_.size()) {
        const std::size_t at = output_.find(steps_[next_].Text, search_from);
        if (at == std::string::npos) break;
        search_from = at + steps_[next_].Text.size();
        if (steps_[next_].Before) steps_[next_].Before();
        const std::string& keys = steps_[next_].Keys;
        if (!keys.empty() && write(fd_, keys.data(), keys.size()) < 0) {
          // the program hung up; nothing more to answer
        }
        ++next_;
      }
    }
  }

  int fd_;
  std::vector<Step> steps_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::string output_;
  std::thread thread_;
};

// A news item as the reader's tests show it: posted by SYSOP at 10:30,
// readable with S10 unless told, not abortable.
inline NewsItemRecord Item(const std::string& title, const std::string& date,
                           const std::string& acs = "S10") {
  return MakeTestItem(
      title,
      {.Date = date, .Time = "10:30", .Author = "SYSOP", .ReadAcs = acs, .Abortable = false});
}

class ReadingTest : public ::testing::Test {
 protected:
  void SetUp() override { Prepare({"READ"}); }

  // The state of a fresh run with `arguments` as command line.
  void Prepare(const std::vector<std::string>& arguments) {
    const char* scale = std::getenv("BELLCAST_DELAY_SCALE");
    had_scale_ = scale != nullptr;
    if (had_scale_) old_scale_ = scale;
    setenv("BELLCAST_DELAY_SCALE", "0", 1);
    path_ = temp_.Path().string();
    inside_.emplace(temp_.Path());
    ResetProgramState();
    CommandLine = arguments;
    ModeWord = arguments.empty() ? "" : arguments[0];
    StartFolder = path_;
    HeaderFileName = "HEADER.ASC";
    SettleNewsFileNames();

    RenegadeConfig.DataPath = path_ + "/";
    StringRecord.PausePrompt = kPausePrompt;
    NewsConfig.BoardName = "Test Board";
    NewsConfig.EditorColor = 3;
    NewsConfig.SpecialAcs = "S255";
    NewsConfig.ModeStrings = {
        std::string("|09■ |11There are currently no available news items."_cp),
        std::string("|09■ |11There are no unread news bulletins.  Returning to %BN."_cp),
        std::string("|09■ |11News view complete.  Returning to %BN."_cp), std::string(),
        std::string("|09■ |11News reading complete.  Returning you to %BN."_cp)};
    WriteUsers("JOHN SMITH", "THE TESTER");
    RenegadeUser.RealName = "JOHN SMITH";
    RenegadeUser.Handle = "THE TESTER";
    RenegadeUser.SecurityLevel = 50;
    OpenKit();
  }

  void TearDown() override {
    far_.reset();
    if (plat::LineAttached()) plat::LineDetach();
    pair_.reset();
    ResetProgramState();
    inside_.reset();
    if (had_scale_) {
      setenv("BELLCAST_DELAY_SCALE", old_scale_.c_str(), 1);
    } else {
      unsetenv("BELLCAST_DELAY_SCALE");
    }
  }

  // USERS.DAT with records 0 to 2; record 2 is the caller.
  void WriteUsers(const std::string& real_name, const std::string& handle) {
    std::string bytes;
    for (int n = 0; n < 3; ++n) {
      RenegadeUserRecord user;
      user.RealName = n == 2 ? real_name : "USER " + std::to_string(n);
      user.Handle = n == 2 ? handle : "HANDLE " + std::to_string(n);
      user.SecurityLevel = 50;
      const RenegadeUserBytes b = EncodeRenegadeUser(user);
      bytes.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    WriteFile("USERS.DAT", bytes);
  }

  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream out(path_ + "/" + name, std::ios::binary | std::ios::trunc);
    out << bytes;
  }

  // Writes the index and the text file (runs in order from line 0) and opens them.
  void Database(std::vector<NewsItemRecord> items,
                const std::vector<std::vector<std::string>>& texts) {
    WriteNewsDatabase(std::move(items), texts, path_ + "/BELLCAST");
    OpenNewsDatabase();
  }

  // A remote caller in plain-text emulation on a socket pair; last call 06/15/95.
  void OpenKit() {
    pair_ = std::make_unique<SocketPair>();
    plat::ResetSignalState();
    plat::LineAttach(pair_->Near(), pair_->Near());
    KitOpen(1, 38400, 38400, "John Smith", "The Tester", 3600, 0, 0);
    DoorState.UserNumber = 2;
    DoorState.SecurityLevel = 50;
    DoorState.TotalCalls = 12;
    DoorState.PageLength = 24;
    DoorState.Node = 3;
    DoorState.LastCallDate = "06/15/95";
    DoorState.InactivitySeconds = 5;
    far_ = std::make_unique<FarEnd>(pair_->Far());
  }

  // Runs body with the far end answering; returns the exit code of the run's
  // ending, or -1 when body returned. Unless told otherwise, every step of the
  // script must have been answered.
  int Run(const std::function<void()>& body, bool all_answered = true) {
    far_->Start();
    int code = -1;
    try {
      body();
    } catch (const ProgramEnding& ending) {
      code = ending.ExitCode;
    }
    if (plat::LineAttached()) plat::LineFlush();
    far_->Stop();
    if (all_answered) {
      EXPECT_EQ(far_->StepsAnswered(), far_->Steps()) << "output:\n" << far_->Output();
    }
    return code;
  }

  std::string Output() const { return far_->Output(); }
  FarEnd& Far() { return *far_; }

  TempFolder temp_{"reading-test"};
  std::string path_;
  std::optional<InFolder> inside_;  // the temporary folder is current during a test
  bool had_scale_ = false;
  std::string old_scale_;
  std::unique_ptr<SocketPair> pair_;  // a fresh pair for each prepared run
  std::unique_ptr<FarEnd> far_;
};

// Number of non-overlapping occurrences of needle in text.
inline std::size_t Count(const std::string& text, const std::string& needle) {
  std::size_t n = 0;
  for (std::size_t at = text.find(needle); at != std::string::npos;
       at = text.find(needle, at + needle.size()))
    ++n;
  return n;
}

// Whether the texts appear in this order.
inline ::testing::AssertionResult InOrder(const std::string& text,
                                          const std::vector<std::string>& parts) {
  std::size_t from = 0;
  for (const std::string& part : parts) {
    const std::size_t at = text.find(part, from);
    if (at == std::string::npos)
      return ::testing::AssertionFailure()
             << "\"" << part << "\" missing after offset " << from << " in:\n"
             << text;
    from = at + part.size();
  }
  return ::testing::AssertionSuccess();
}

}  // namespace reading_test
