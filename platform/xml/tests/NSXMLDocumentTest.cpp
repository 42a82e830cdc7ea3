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

// The root itself with its name and the count of nodes directly inside; tidying keeps what was read before a fault
// (an HTML page's unclosed <br>, a reply cut short) and still gives nothing for text without any element.
TEST(NSXMLDocumentTest, RootElementWithItsNameAndTidyRepair) {
    struct Case {
        const char* document;
        bool tidy;
        const char* root; // nullptr: nothing
        std::size_t childNodes;
        std::size_t childElements;
    } cases[] = {
        {"<sitting><a>1</a><b/></sitting>", false, "sitting", 2, 2},
        {"<warning>wait</warning>", false, "warning", 1, 0},
        {"<r>x<a>1</a><![CDATA[y]]></r>", false, "r", 3, 1},
        {"<html><body><p>Server error<br></body></html>", false, nullptr, 0, 0},
        {"<html><body><p>Server error<br></body></html>", true, "html", 1, 1},
        {"<production><sittingid>4</sittingid><imgloc>/x", true, "production", 2, 2},
        {"no markup at all", true, nullptr, 0, 0},
        {"", true, nullptr, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.document) + (c.tidy ? " (tidy)" : ""));
        std::string error;
        auto root = cocoa::RootElement(c.document, c.tidy, &error);
        if (!c.root) {
            EXPECT_FALSE(root);
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_TRUE(root) << error;
        EXPECT_EQ(root->name, c.root);
        EXPECT_EQ(root->childNodeCount, c.childNodes);
        EXPECT_EQ(root->children.size(), c.childElements);
    }
}

} // namespace
