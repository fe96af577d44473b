/*
 * Keeps AppErrors alive around the whole life of AppIniFile: it is built first and destroyed last.
 */
#include "app/program_objects.h"

namespace zorv::app {

runtime::ProgramObject<framework::ErrorManager> AppErrors;
runtime::ProgramObject<framework::IniManager> AppIniFile;

void ConstructProgramObjects() {
  AppErrors.Construct();
  AppIniFile.Construct();
}

void DestroyProgramObjects() {
  AppIniFile.Destroy();
  AppErrors.Destroy();
}

}  // namespace zorv::app
