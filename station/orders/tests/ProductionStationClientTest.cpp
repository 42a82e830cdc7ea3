// The production-station client against a loopback service of the test's own: the URL of each request, the reply
// kinds read into the request dictionary, and the failures (a URL that cannot be formed, no server, a slow one, a
// reply that is no XML).
#include "station/orders/brevolaXmlParser.h"

#include "platform/testing/LoopbackHttpServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>

namespace {

using testing_support::LoopbackHttpServer;
using Dict = cocoa::PlistDictionary;

class ProductionStationClient : public ::testing::Test {
protected:
    // A client set up as the preview window sets it up, for the loopback server.
    void setUp(brevolaXmlParser& client, SInt16 station = 7) {
        client.setfComputerStationID(station);
        client.setfRequestTimeOut(10.0f);
        client.setfHostAddress("127.0.0.1:" + std::to_string(server.port()));
    }
    LoopbackHttpServer server;
};

TEST_F(ProductionStationClient, EachRequestIsAGetOfItsFuseactionWithItsQuery) {
    using Send = std::function<std::unique_ptr<NELVKitRequest>(brevolaXmlParser&)>;
    struct Case {
        const char* what;
        Send send;
        const char* target;
    } cases[] = {
        {"next customer", [](brevolaXmlParser& c) { return c.getNextCustomerCommand(); },
         "/?fuseaction=nelv.getsitting&stationid=7"},
        {"next job", [](brevolaXmlParser& c) { return c.getNextJobToProcess(); }, "/?fuseaction=nelv.getproduction"},
        // The background is escaped as UTF-8 with "/" kept; "&" and "+" cannot add or change a parameter.
        {"background",
         [](brevolaXmlParser& c) {
             return c.updateBgCommand(Dict{{"sittingid", 42}, {"bgloc", "Blue Sky/Beach & Sün+1.jpg"}});
         },
         "/?fuseaction=nelv.updatebg&sittingid=42&bg=Blue%20Sky/Beach%20%26%20S%C3%BCn%2B1.jpg"},
        // The picture locations are escaped the same way: "a&b=c" is one value on the server, a space is sent.
        {"keyed picture",
         [](brevolaXmlParser& c) {
             return c.saveGreenScreenCustomer(Dict{{"sittingid", 5}, {"imgloc", "/srv/master/Anna B&x=1.jpg"}});
         },
         "/?fuseaction=nelv.savesitting&sittingid=5&imgloc=/srv/master/Anna%20B%26x%3D1.jpg"},
        {"finished job",
         [](brevolaXmlParser& c) {
             return c.saveFinishedJobCommand(Dict{{"sittingid", 9}, {"imgloc", "a&b=c"}});
         },
         "/?fuseaction=nelv.saveproduction&sittingid=9&imgloc=a%26b%3Dc"},
        // Missing arguments are logged and the request still goes out.
        {"no arguments", [](brevolaXmlParser& c) { return c.saveFinishedJobCommand(Dict{}); },
         "/?fuseaction=nelv.saveproduction&sittingid=0&imgloc=%28null%29"},
    };
    server.addReply({200, "<response>ok</response>"});
    // The replies name customers: none is written out where the station's diagnostics once put it.
    const bool dumpedBefore = std::filesystem::exists("/tidyXML.txt");
    std::size_t sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        brevolaXmlParser client;
        setUp(client);
        auto request = c.send(client);
        ASSERT_TRUE(request);
        auto requests = server.requests();
        ASSERT_EQ(requests.size(), ++sent);
        EXPECT_EQ(requests.back().method, "GET");
        EXPECT_EQ(requests.back().target, c.target);
        ASSERT_TRUE(request->find(NELVKIT_PHPCOMMAND_KEY));
        EXPECT_EQ(request->find(NELVKIT_PHPCOMMAND_KEY)->string(), server.url(c.target));
        ASSERT_TRUE(request->find(NELVKIT_IDENTIFIER_KEY));
        EXPECT_TRUE(request->find(NELVKIT_IDENTIFIER_KEY)->isDate());
        EXPECT_EQ(request->parser, &client);
        ASSERT_TRUE(request->returned("response"));
        EXPECT_EQ(request->returned("response")->string(), "ok");
    }
    if (!dumpedBefore) {
        EXPECT_FALSE(std::filesystem::exists("/tidyXML.txt"));
    }
}

TEST_F(ProductionStationClient, RepliesAreReadByTheirRootElement) {
    struct Case {
        const char* what;
        std::string body;
        std::optional<cocoa::PlistValue> returnData; // nothing: no "returnData"
    } cases[] = {
        {"warning", "<warning>No customer checked in</warning>", Dict{{"warning", "No customer checked in"}}},
        {"sitting record, the empty e-mail left out",
         "<?xml version=\"1.0\"?><sitting><sittingid>12</sittingid><firstname>Anna</firstname>"
         "<lastname>Berg</lastname><email></email><bgloc>Beach/Sunset.jpg</bgloc></sitting>",
         Dict{{"sitting",
               Dict{{"sittingid", "12"}, {"firstname", "Anna"}, {"lastname", "Berg"}, {"bgloc", "Beach/Sunset.jpg"}}}}},
        {"sitting of text alone", "<sitting>none today</sitting>", Dict{{"sitting", "none today"}}},
        {"production: a later field replaces an earlier, one of several nodes is left out",
         "<production><sittingid>3</sittingid><imgloc>/a.jpg</imgloc><imgloc>/b.jpg</imgloc>"
         "<note>two <b>nodes</b></note><extra>x</extra></production>",
         Dict{{"production", Dict{{"sittingid", "3"}, {"imgloc", "/b.jpg"}, {"extra", "x"}}}}},
        {"production of one field is still a record", "<production><sittingid>3</sittingid></production>",
         Dict{{"production", Dict{{"sittingid", "3"}}}}},
        {"error with all its text", "<error>Station <b>7</b> unknown</error>", Dict{{"error", "Station 7 unknown"}}},
        {"HTML error page: tidied, no known root", "<html><body><h1>500</h1><p>Internal error<br></body></html>",
         std::nullopt},
        {"another root", "<other>1</other>", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        server.addReply({200, c.body});
        brevolaXmlParser client;
        setUp(client);
        auto request = client.getNextCustomerCommand();
        ASSERT_TRUE(request);
        EXPECT_FALSE(request->urlError);
        ASSERT_TRUE(request->find(kNELVKitXMLReturnDataKey));
        const cocoa::PlistData& raw = request->find(kNELVKitXMLReturnDataKey)->data();
        EXPECT_EQ(std::string(raw.begin(), raw.end()), c.body);
        const cocoa::PlistValue* parsed = request->find(NELVKIT_RETURNDATA_KEY);
        if (!c.returnData) {
            EXPECT_FALSE(parsed);
            continue;
        }
        ASSERT_TRUE(parsed);
        EXPECT_EQ(*parsed, *c.returnData) << parsed->toXML();
    }
}

TEST_F(ProductionStationClient, FailuresLeaveTheirTraceInTheRequest) {
    // A host that no URL can hold: nothing is sent, and neither reply bytes nor an error are stored.
    {
        brevolaXmlParser client;
        setUp(client);
        client.setfHostAddress("station server");
        auto request = client.saveFinishedJobCommand(Dict{{"sittingid", 1}, {"imgloc", "Anna Berg.jpg"}});
        EXPECT_TRUE(server.requests().empty());
        EXPECT_FALSE(request->find(kNELVKitXMLReturnDataKey));
        EXPECT_FALSE(request->urlError);
        EXPECT_FALSE(client.sendURLCommandSync(request.get()));
        EXPECT_FALSE(client.sendURLCommandSync(nullptr));
    }
    // Without an address the URL names no host: a connection error, and nothing reaches any server.
    {
        brevolaXmlParser client;
        auto request = client.getNextJobToProcess();
        EXPECT_FALSE(request->find(kNELVKitXMLReturnDataKey));
        EXPECT_TRUE(request->urlError);
        EXPECT_TRUE(server.requests().empty());
    }
    // A reply that is not XML: a parse error, the bytes kept, and the call answers false.
    {
        server.addReply({200, "plain words"});
        brevolaXmlParser client;
        setUp(client);
        auto request = client.getNextJobToProcess();
        ASSERT_TRUE(request->urlError);
        EXPECT_EQ(request->urlError->domain, "NSXMLParserErrorDomain");
        EXPECT_TRUE(request->find(kNELVKitXMLReturnDataKey));
        EXPECT_FALSE(request->find(NELVKIT_RETURNDATA_KEY));
        EXPECT_FALSE(client.sendURLCommandSync(request.get()));
    }
    // No server, and one slower than the time-out: a connection error, bounded by the time-out.
    int closedPort;
    {
        LoopbackHttpServer closed;
        closedPort = closed.port();
    }
    LoopbackHttpServer slow;
    slow.addReply({200, "<warning>late</warning>", 3});
    for (const std::string& host :
         {"127.0.0.1:" + std::to_string(closedPort), "127.0.0.1:" + std::to_string(slow.port())}) {
        SCOPED_TRACE(host);
        brevolaXmlParser client;
        client.setfHostAddress(host);
        client.setfRequestTimeOut(0.5f);
        const auto started = std::chrono::steady_clock::now();
        auto request = client.getNextCustomerCommand();
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(3));
        ASSERT_TRUE(request->urlError);
        EXPECT_EQ(request->urlError->domain, "NSURLErrorDomain");
        EXPECT_FALSE(request->urlError->localizedDescription.empty());
        EXPECT_FALSE(request->find(kNELVKitXMLReturnDataKey));
    }
}

TEST_F(ProductionStationClient, TheStartKeyOfARequestBecomesTheClientsAndDefaultsAreAsFactory) {
    brevolaXmlParser client;
    EXPECT_EQ(client.getfComputerStationID(), 1);
    EXPECT_EQ(client.getfRequestTimeOut(), 5.0f);
    EXPECT_TRUE(client.getfHostAddress().empty());
    server.addReply({200, "<warning>w</warning>"});
    setUp(client);
    NELVKitRequest request;
    request.entries[NELVKIT_PHPCOMMAND_KEY] = server.url("/?fuseaction=nelv.getproduction");
    request.entries[NELVKIT_XMLSTARTKEY_KEY] = "production";
    client.sendCommandAndWaitForResponse(request);
    EXPECT_EQ(client.getfNewStartKey(), "production");
    request.entries.erase(NELVKIT_XMLSTARTKEY_KEY);
    client.sendCommandAndWaitForResponse(request);
    EXPECT_FALSE(client.getfNewStartKey());
}

TEST(ProductionStationURLs, OnlyWhatAURLMayHoldIsAccepted) {
    struct Case {
        const char* url;
        bool valid;
    } cases[] = {
        {"http://host:80/?a=1&b=%2F", true},
        {"http://host/?a=b c", false},
        {"http://host/?a=%2", false},
        {"http://host/?a=%zz", false},
        {"http:///?a=1", true},
        {"no scheme", false},
        {"http://host/?a=\"x\"", false},
        {"http://host/?a=\xc3\xa9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NELVKitIsValidURL(c.url), c.valid) << c.url;
    EXPECT_EQ(NELVKitEscapeQueryValue("a-b_c.d~e/f g&h=i?j#k%l"), "a-b_c.d~e/f%20g%26h%3Di%3Fj%23k%25l");
}

} // namespace
