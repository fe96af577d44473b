// The web engine's context that every web view of the program belongs to, and the bounds that
// it sets on the memory of the page processes it starts.
#pragma once

#include <webkit2/webkit2.h>

#include <cstddef>

namespace zorv::runtime::gtk {

// A page process whose memory passes this many megabytes is ended by the engine; the view that
// it served then reports its process as terminated, as after a crash.
inline constexpr unsigned kPageProcessLimitMb = 1024;

// A fresh page process holds about 200 MB. When a page process holds more than this as a
// browser is released, the next browser is given a new process rather than inherit the memory
// that the released page left behind.
inline constexpr std::size_t kPageProcessBloatedKib = 512 * 1024;

// The program's web context, made on first use with the memory bounds above. The engine's
// default context cannot take them, since they are fixed when a context is made; like the
// default context, this one lives as long as the process.
WebKitWebContext* ProgramWebContext();

}  // namespace zorv::runtime::gtk
