#include "config/cursor_shape.h"

#include "platform/console.h"

void SetCursorShape(int shape) {
  switch (shape) {
    case kCursorShown:
      plat::ConsoleShowCursor(true);
      return;
    case kCursorHidden:
      plat::ConsoleShowCursor(false);
      return;
    case kCursorUnderline:
      plat::ConsoleSetCursorForm(plat::CursorForm::Underline);
      break;
    case kCursorHalfBlock:
      plat::ConsoleSetCursorForm(plat::CursorForm::HalfBlock);
      break;
    case kCursorBlock:
      plat::ConsoleSetCursorForm(plat::CursorForm::Block);
      break;
    default:
      return;
  }
  // Setting the start and end lines clears the cursor-off bit: the cursor shows.
  plat::ConsoleShowCursor(true);
}
