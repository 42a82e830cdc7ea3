/*
 * Looks up one environment variable; a null name reads as an unset one.
 */
#include "platform/posix/Environment.h"

#include <cstdlib>

namespace posix {

std::string EnvironmentValue(const char* name) {
    const char* value = name != nullptr ? std::getenv(name) : nullptr;
    return value != nullptr ? std::string(value) : std::string();
}

} // namespace posix
