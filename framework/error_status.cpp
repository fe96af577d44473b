/*
 * Gives a status object its start values and later frees the message and title it owns.
 */
#include "framework/error_status.h"

namespace zorv::framework {

void ErrorStatusConstructor(ErrorStatus& status) {
  auto& v = status.V;
  v.FIELDNAME.Assign("");
  v.FILENAME.Assign("");
  v.KEYNAME.Assign("");
  v.MESSAGETEXT.Assign("");
  v.SAVEERROR.Assign("");
  v.SAVEERRORCODE = 0;
  v.SAVEFILEERROR.Assign("");
  v.SAVEFILEERRORCODE.Assign("0");
  v.ERRORBUFFER.ID = 0;
  // A space rather than null, so that both texts can be read before the first error.
  v.ERRORBUFFER.MESSAGE = std::make_unique<std::string>(" ");
  v.ERRORBUFFER.TITLE = std::make_unique<std::string>(" ");
  v.ERRORBUFFER.FATALITY = 0;
  v.ERRORBUFFER.CATEGORY = nullptr;
  v.PREVERRORID = 0;
}

void ErrorStatusDestructor(ErrorStatus& status) {
  status.V.ERRORBUFFER.MESSAGE.reset();
  status.V.ERRORBUFFER.TITLE.reset();
}

}  // namespace zorv::framework
