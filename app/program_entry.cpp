// The process entry point of zorv.
#include "app/program_modules.h"
#include "runtime/gtk/gtk_toolkit.h"

int main() { zorv::app::ProgramEntry(zorv::runtime::gtk::SystemToolkit()); }
