// Pictures of IMAGE controls: the program's own resource first, then the file of that name in
// the working directory, then none.
#pragma once

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <string>

#include "runtime/glib_ptr.h"

namespace zorv::runtime::gtk {

GRef<GdkPixbuf> LoadPicture(const std::string& fileName);

}  // namespace zorv::runtime::gtk
