// The web engine's page processes below this process, as the system lists them. The engine
// does not say which process serves which view, so what is known of them is known from here.
#pragma once

#include <cstddef>

namespace zorv::runtime::gtk {

// The resident memory in KiB of the largest live page process below this process; 0 when
// there is none.
std::size_t LargestPageProcessKib();

}  // namespace zorv::runtime::gtk
