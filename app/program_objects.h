// The program module's program-wide service objects and its module routines.
#pragma once

#include "framework/error_manager.h"
#include "framework/ini_manager.h"
#include "runtime/program_object.h"

namespace zorv::app {

extern runtime::ProgramObject<framework::ErrorManager> AppErrors;
extern runtime::ProgramObject<framework::IniManager> AppIniFile;

// The program module's initialisation: AppErrors, then AppIniFile.
void ConstructProgramObjects();
// The program module's clean-up: AppIniFile, then AppErrors.
void DestroyProgramObjects();

}  // namespace zorv::app
