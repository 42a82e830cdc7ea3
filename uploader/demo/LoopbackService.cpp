// A stand-in for the photo web service on 127.0.0.1 for scripts/demo: it accepts the uploader's posts, answers
// each with the service's "OK" reply, and prints what arrived (the password masked) until it has seen the given
// number of pictures or the seconds have passed.
#include "platform/testing/LoopbackHttpServer.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <url file> <pictures> <seconds>\n", argv[0]);
        return 2;
    }
    testing_support::LoopbackHttpServer server;
    server.addReply({200, "<reply><status>OK</status><message>Picture saved</message></reply>"});
    std::ofstream(argv[1]) << server.url("/upload") << "\n";
    std::size_t wanted = std::strtoul(argv[2], nullptr, 10);
    bool all = server.waitForRequests(wanted, std::atof(argv[3]));
    for (const auto& request : server.requests()) {
        auto fields = testing_support::ParseMultipartFormData(request.headers.at("content-type"), request.body);
        std::printf("    POST %s\n", request.target.c_str());
        for (const auto& field : fields.value_or(std::vector<testing_support::MultipartField>{})) {
            if (field.fileName)
                std::printf("      %-18s %s, %zu bytes, %s\n", field.name.c_str(), field.fileName->c_str(),
                            field.data.size(), field.contentType.value_or("").c_str());
            else
                std::printf("      %-18s %s\n", field.name.c_str(),
                            field.name == "password" ? "********" : field.data.c_str());
        }
    }
    return all ? 0 : 1;
}
