// The primary hardware address, on machines made of a few files.
#include "platform/tcp/HardwareAddress.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace {

namespace fs = std::filesystem;

// Each row describes a made-up machine, which the test builds as a temporary directory holding a
// route table and, under net, one address file per interface. PrimaryHardwareAddress then runs on
// those two paths, and its six bytes are compared as text with the expected address, or its
// refusal is checked. The directory is removed before the next row, so rows share no files.
struct Machine {
    std::map<std::string, std::string> addresses; // interface -> address file text
    std::string defaultRoute;                     // interface of the default route, or none
    const char* expected;                         // "aa:bb:..." or nullptr
};

TEST(HardwareAddress, TheDefaultRouteInterfaceFirstElseTheFirstByName) {
    // In the second row eth0 is expected although eth1 is listed first, as the choice goes by
    // name. In the fourth the default route names eth0, whose text is no address, so eth9 has to
    // step in.
    const Machine machines[] = {
        {{{"eth0", "00:11:22:33:44:55\n"}, {"wlan0", "66:77:88:99:aa:bb\n"}}, "wlan0", "66:77:88:99:aa:bb"},
        {{{"eth1", "02:00:00:00:00:01\n"}, {"eth0", "02:00:00:00:00:02\n"}}, "", "02:00:00:00:00:02"},
        {{{"lo", "00:00:00:00:00:00\n"}, {"dummy0", "00:00:00:00:00:00\n"}}, "lo", nullptr},
        {{{"eth0", "garbage\n"}, {"eth9", "0a:0b:0c:0d:0e:0f\n"}}, "eth0", "0a:0b:0c:0d:0e:0f"},
        {{}, "", nullptr},
    };
    for (const Machine& machine : machines) {
        // mkdtemp writes the final name over the X's, so this must be a writable array, made anew
        // for each row.
        char pattern[] = "/tmp/nelv-mac-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        const fs::path root(pattern);
        for (const auto& [name, text] : machine.addresses) {
            fs::create_directories(root / "net" / name);
            std::ofstream(root / "net" / name / "address") << text;
        }
        // Needed for the row without interfaces, where the loop above creates no directory.
        fs::create_directories(root / "net");
        std::ofstream route(root / "route");
        route << "Iface\tDestination\tGateway\n";
        route << "eth7\t0000A8C0\t00000000\n";
        if (!machine.defaultRoute.empty())
            route << machine.defaultRoute << "\t00000000\t0100A8C0\n";
        route.close();
        unsigned char out[6] = {9, 9, 9, 9, 9, 9};
        const bool found = tcp::PrimaryHardwareAddress(out, (root / "net").string(), (root / "route").string());
        if (machine.expected == nullptr) {
            EXPECT_FALSE(found);
            for (unsigned char byte : out)
                EXPECT_EQ(byte, 9); // untouched
        } else {
            ASSERT_TRUE(found) << machine.expected;
            char text[18];
            std::snprintf(text, sizeof text, "%02x:%02x:%02x:%02x:%02x:%02x", out[0], out[1], out[2], out[3], out[4],
                          out[5]);
            EXPECT_STREQ(text, machine.expected);
        }
        fs::remove_all(root);
    }
}

} // namespace
