#include "app/main/guide_address.h"

#include <string>

#include "runtime/paths.h"

namespace zorv::app {

// The directory is taken to its short form and back so that it comes out in the names the file
// system stores, whatever spelling it was entered in. No step looks at the outcome of the one
// before: a refused step hands its text on as it was. The path operations give their results
// without padding, so the long form is used whole: a blank at its end belongs to the folder's
// name.
void BuildGuideAddress(runtime::FixedText<255>& target) {
  const std::string shortForm = runtime::ToShortPath("");
  const std::string longForm = runtime::ToLongPath(shortForm);
  std::string address(longForm);
  address += "/";
  address += "ZORV.htm";
  target.Assign(address);
}

}  // namespace zorv::app
