// The owning pointers now live in runtime/glib_ptr.h. This header only forwards to them for the
// sources that still include it by this name.
#pragma once

#include "runtime/glib_ptr.h"

namespace zorv::runtime::gtk {

using runtime::FreeWith;
using runtime::GChars;
using runtime::GErrorPtr;
using runtime::GRef;
using runtime::GUriPtr;

}  // namespace zorv::runtime::gtk
