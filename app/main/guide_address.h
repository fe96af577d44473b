// The address of the guide page "ZORV.htm" in the working directory, as the browser pane is sent
// to it when the window opens and when Home is pressed.
#pragma once

#include "runtime/fixed_text.h"

namespace zorv::app {

// Fills `target` with the guide page's address: the working directory's full long form, "/",
// "ZORV.htm", cut at 255 characters and padded with blanks. The working directory is read anew on
// every call. Nothing is checked, encoded or quoted: an unreadable working directory gives
// "/ZORV.htm", and the page need not exist.
void BuildGuideAddress(runtime::FixedText<255>& target);

}  // namespace zorv::app
