// Texts handed to the Pascal-string makers are Mac Roman bytes, but the sources are UTF-8: a "…" typed into such a
// literal reaches the screen as three Mac Roman characters ("‚Ä¶"). Such texts are written with escapes ("\xC9")
// instead, and this check holds the whole tree to it.
#include "cmake/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The calls that take their text as Mac Roman bytes.
const std::regex kPascalMakers(
    R"(\b(CStr255_AC|CStr63_AC|CStr31_AC|DisplayNormalMessage|newDisplayNormalMessage|DisplayWarningMessage|StringToPascal|ctopStrcpy)\s*\()");

// The string literals among the arguments of the call whose opening parenthesis is at `open` that hold a byte
// beyond ASCII, written as it lies in the source.
std::vector<std::string> NonAsciiArguments(const std::string& text, std::size_t open) {
    std::vector<std::string> found;
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '(') {
            ++depth;
        } else if (c == ')') {
            if (--depth == 0)
                break;
        } else if (c == '\'') {
            for (++i; i < text.size() && text[i] != '\''; ++i)
                i += text[i] == '\\' ? 1 : 0;
        } else if (c == '"') {
            std::string literal;
            bool beyondAscii = false;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\')
                    literal += text[i++];
                literal += text[i];
                beyondAscii = beyondAscii || static_cast<unsigned char>(text[i]) >= 0x80;
            }
            if (beyondAscii)
                found.push_back(literal);
        } else if (c == ';') {
            break;
        }
    }
    return found;
}

std::vector<std::string> Offences(const std::string& source) {
    std::vector<std::string> offences;
    for (auto it = std::sregex_iterator(source.begin(), source.end(), kPascalMakers); it != std::sregex_iterator();
         ++it) {
        const std::size_t open = std::size_t(it->position(0) + it->length(0) - 1);
        for (const std::string& literal : NonAsciiArguments(source, open))
            offences.push_back(it->str(1) + "(\"" + literal + "\")");
    }
    return offences;
}

TEST(PascalTextSources, TheCheckFindsTypedCharactersAndPassesEscapes) {
    struct Case {
        const char* source;
        std::size_t offences;
    } cases[] = {
        {"progress->Start(1, 9, CStr255_AC(\"Loading Layout File\xE2\x80\xA6\"), 0);", 1},
        {"SetMenuItemText(menu, 5, CStr255_AC(s ? \"Repeat\xE2\x80\xA6\" : \"Again\xE2\x80\xA6\"));", 2},
        {"DisplayNormalMessage(\n    \"Write Permissions Error\xE2\x80\xA6\");", 1},
        {"DisplayNormalMessage(\"Write Permissions Error\\xC9\");", 0},
        {"CStr255_AC(Name(\"x\")); std::string t = \"caf\xC3\xA9\";", 0},
        {"ParamText(CStr255_AC(\"a\\\"b\"), CStr255_AC(\"\xC6\x92\"), x, y);", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        EXPECT_EQ(Offences(c.source).size(), c.offences);
    }
}

TEST(PascalTextSources, NoPascalTextInTheTreeIsTypedBeyondAscii) {
    const fs::path root = NELV_SOURCE_DIR;
    std::vector<std::string> offences;
    for (const char* folder : {"foundation", "prefs", "widgets", "station", "processor", "printcenter", "uploader"}) {
        for (auto it = fs::recursive_directory_iterator(root / folder); it != fs::recursive_directory_iterator();
             ++it) {
            const fs::path& path = it->path();
            if (path.extension() != ".cpp" && path.extension() != ".h")
                continue;
            std::ifstream in(path, std::ios::binary);
            const std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            // Most files are ASCII throughout and cannot offend.
            if (std::none_of(source.begin(), source.end(),
                             [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
                continue;
            for (const std::string& offence : Offences(source))
                offences.push_back(fs::relative(path, root).string() + ": " + offence);
        }
    }
    std::ostringstream list;
    for (const std::string& offence : offences)
        list << offence << '\n';
    EXPECT_TRUE(offences.empty()) << list.str();
}

} // namespace
