// The process's environment variables, read in one place for the whole layer and the programs above it.
#pragma once

#include <string>

namespace posix {

// The variable's value; empty when it is unset.
std::string EnvironmentValue(const char* name);

} // namespace posix
