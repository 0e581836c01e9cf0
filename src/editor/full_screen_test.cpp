#include "editor/full_screen.h"

#include <gtest/gtest.h>

namespace {

TEST(FullScreenEditor, TheEditorsFolderIsTheCommandUpToItsLastSeparator) {
  struct Case {
    const char* command;
    const char* folder;
  };
  const Case cases[] = {
      {"C:\\DOS\\EDIT.EXE %F", "C:\\DOS\\"},
      {"D:\\EDITOR\\FSE.EXE %F /N%N", "D:\\EDITOR\\"},
      {"EDIT.EXE %F C:\\WORK\\", "EDIT.EXE %F C:\\WORK\\"},  // so does one in the parameters
      {"/opt/fse/fse %F /N%N", "/opt/fse/"},                 // a slash in the parameters does not
      {"/usr/bin/editor", "/usr/bin/"},
      {"editor %F", ""},
      {"editor %F /N3", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(EditorFolder(c.command), c.folder) << c.command;
}

}  // namespace
