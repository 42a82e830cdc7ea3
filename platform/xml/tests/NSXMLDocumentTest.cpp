// The reply reader: the root's children by position with their whole text, and nothing for text that is not XML.
#include "platform/xml/NSXMLDocument.h"

#include <gtest/gtest.h>

namespace {

TEST(NSXMLDocumentTest, RootChildrenInOrderWithTheirWholeText) {
    struct Case {
        const char* document;
        std::vector<std::pair<std::string, std::string>> children;
    } cases[] = {
        {"<reply>\n  <status>OK</status>\n  <message>Saved <b>two</b> pictures</message>\n</reply>",
         {{"status", "OK"}, {"message", "Saved two pictures"}}},
        {"<?xml version=\"1.0\"?><!DOCTYPE r><r><!-- note --><a>1</a></r>", {{"a", "1"}}},
        {"<r><a><![CDATA[x<y]]></a>tail</r>", {{"a", "x<y"}, {"", "tail"}}},
        {"<r/>", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.document);
        auto children = cocoa::RootElementChildren(c.document);
        ASSERT_TRUE(children);
        ASSERT_EQ(children->size(), c.children.size());
        for (std::size_t i = 0; i < c.children.size(); ++i) {
            EXPECT_EQ((*children)[i].name, c.children[i].first);
            EXPECT_EQ((*children)[i].stringValue, c.children[i].second);
        }
    }
}

TEST(NSXMLDocumentTest, MalformedTextGivesNothingWithAReason) {
    for (const char* bad : {"", "not xml at all", "<r><a></r>", "<r>"}) {
        std::string error;
        EXPECT_FALSE(cocoa::RootElementChildren(bad, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
