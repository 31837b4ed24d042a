#pragma once

#include <string>

namespace platform {

// The folder of the running program's executable, ending in '/'.
std::string ProgramFolder();

}  // namespace platform
