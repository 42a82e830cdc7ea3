// Outside programs that open the files the tests write (ImageMagick's identify, libjpeg's djpeg, libtiff's
// tiffinfo): whether one is installed, and what a command prints.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace inputtest {

inline std::string commandOutput(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

inline bool installed(const char* tool) {
    return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0;
}

} // namespace inputtest
