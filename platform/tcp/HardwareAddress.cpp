// The primary hardware address from the kernel's route table and the interfaces' sysfs entries.
#include "platform/tcp/HardwareAddress.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace tcp {

namespace {

// The interface's address as six bytes; false when it has none, or only zeros.
bool ReadAddress(const std::string& sysfsRoot, const std::string& name, unsigned char out[6]) {
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    std::ifstream in(sysfsRoot + "/" + name + "/address");
    std::string text;
    if (!(in >> text))
        return false;
    unsigned values[6];
    char tail = 0;
    if (std::sscanf(text.c_str(), "%2x:%2x:%2x:%2x:%2x:%2x%c", &values[0], &values[1], &values[2], &values[3],
                    &values[4], &values[5], &tail) != 6)
        return false;
    if (std::all_of(values, values + 6, [](unsigned v) { return v == 0; }))
        return false;
    for (int i = 0; i < 6; ++i)
        out[i] = static_cast<unsigned char>(values[i]);
    return true;
}

// The interface of the default route (destination 00000000), or empty.
std::string DefaultRouteInterface(const std::string& routeTable) {
    std::ifstream in(routeTable);
    std::string line;
    std::getline(in, line); // the column names
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name, destination;
        if (fields >> name >> destination && destination == "00000000")
            return name;
    }
    return {};
}

} // namespace

bool PrimaryHardwareAddress(unsigned char out[6], const std::string& sysfsRoot, const std::string& routeTable) {
    const std::string route = DefaultRouteInterface(routeTable);
    if (!route.empty() && route != "lo" && ReadAddress(sysfsRoot, route, out))
        return true;
    std::vector<std::string> names;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(sysfsRoot, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names)
        if (name != "lo" && ReadAddress(sysfsRoot, name, out))
            return true;
    return false;
}

} // namespace tcp
