// The guide window as the program's code addresses it: where its definition is stored and the
// numbers of its controls, in creation and tab order.
#pragma once

#include <string_view>

namespace zorv::app {

inline constexpr std::string_view kWindowModule = "ZORV$ZORV001";
inline constexpr std::string_view kEditWindowLabel = "P1$EDITWINDOW";

enum EditWindowControl : int {
  OLE = 1,
  IMAGE1 = 2,
  IMAGE2 = 3,
  PANEL1 = 4,
  STRING1 = 5,
  STRING2 = 6,
  BUTTON1 = 7,  // "GO"
  PROMPT1 = 8,
  LOC_SITE = 9,  // the address entry
  BUTTON2 = 10,  // "Home"
};

}  // namespace zorv::app
