#include "startup/help_dispatch.h"

#include <iterator>
#include <string_view>

#include "help/help_screens.h"
#include "platform/console.h"
#include "platform/ending.h"
#include "state/run_state.h"
#include "terminal/banners.h"
#include "terminal/pipe_output.h"

namespace {

struct HelpTopic {
  std::string_view Topic;
  void (*Screen)();
  bool EmptyLineFirst;  // the EDIT screen brings its own empty line
};

// Tested in this order; ADD stays last (ADD without a file name shows it too).
constexpr HelpTopic kTopics[] = {
    {"OUTPUT", ShowOutputHelp, true}, {"READ", ShowReadHelp, true},   {"VIEW", ShowViewHelp, true},
    {"EDIT", ShowEditHelp, false},    {"SETUP", ShowSetupHelp, true}, {"PACK", ShowPackHelp, true},
    {"POST", ShowPostHelp, true},     {"ADD", ShowAddHelp, true},
};

[[noreturn]] void ShowTopic(const HelpTopic& topic) {
  plat::ConsoleClearScreen();
  ShowTitleBanner();
  if (topic.EmptyLineFirst) ShowLocal("", 1);
  topic.Screen();
  EndProgram(0);
}

}  // namespace

void DispatchHelp() {
  if (ModeWord == "ADD" && ModeArgument.empty()) ShowTopic(kTopics[std::size(kTopics) - 1]);
  if (ModeWord != "HELP") return;
  if (ModeArgument.empty()) {
    ShowSyntaxScreen();
    EndProgram(0);
  }
  for (const HelpTopic& topic : kTopics)
    if (ModeArgument == topic.Topic) ShowTopic(topic);
  ShowHelpNotFound();
  EndProgram(0);
}
