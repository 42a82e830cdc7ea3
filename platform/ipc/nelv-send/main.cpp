// nelv-send: sends one command to a running program through its command interface and prints the reply, for
// operators' scripts and for tests.
//
//   nelv-send [--socket PATH] [--class CODE] [--timeout SECONDS] PROGRAM EVENT [ITEM ...]
//
// PROGRAM names the program whose socket in the user's runtime folder is used (Nelv-FTPUploader), EVENT the
// four-character event id (upnw, paus, 1234, quit); the items, when given, become the direct object's list. The
// class is "nelv", and "aevt" for quit, unless --class says otherwise. The reply is printed one text a line.
// Exit status: 0 when the program replied, 1 when the command was not delivered, 2 for a wrong command line.
#include "platform/ipc/CommandInterface.h"

#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

namespace {

int usage() {
    std::cerr << "usage: nelv-send [--socket PATH] [--class CODE] [--timeout SECONDS] PROGRAM EVENT [ITEM ...]\n";
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string socket, eventClass;
    double timeout = 30;
    std::size_t i = 0;
    for (; i < args.size() && args[i].rfind("--", 0) == 0; i += 2) {
        if (i + 1 >= args.size())
            return usage();
        if (args[i] == "--socket")
            socket = args[i + 1];
        else if (args[i] == "--class")
            eventClass = args[i + 1];
        else if (args[i] == "--timeout")
            timeout = std::atof(args[i + 1].c_str());
        else
            return usage();
    }
    if (args.size() < i + 2 || args[i + 1].size() != 4 || (!eventClass.empty() && eventClass.size() != 4) ||
        !(timeout > 0))
        return usage();
    ipc::AppleEvent event;
    event.eventID = args[i + 1];
    event.eventClass = !eventClass.empty() ? eventClass : event.eventID == "quit" ? "aevt" : "nelv";
    if (args.size() > i + 2) {
        ipc::AEDescriptor list = ipc::AEDescriptor::listDescriptor();
        for (std::size_t k = i + 2; k < args.size(); ++k)
            list.items.push_back(ipc::AEDescriptor::descriptorWithString(args[k]));
        event.directObject = std::move(list);
    }
    const std::filesystem::path path =
        !socket.empty() ? std::filesystem::path(socket) : ipc::CommandSocketPath(args[i]);
    if (path.empty()) {
        std::cerr << "nelv-send: no runtime folder (XDG_RUNTIME_DIR is not set); use --socket\n";
        return 1;
    }
    ipc::CommandResult result = ipc::SendCommand(path, event, timeout);
    if (!result.delivered) {
        std::cerr << "nelv-send: " << result.error << "\n";
        return 1;
    }
    if (result.reply)
        std::cout << ipc::DescribeDescriptor(*result.reply);
    return 0;
}
