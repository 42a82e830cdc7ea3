// Every alert and view description the code of the station and the processor names is in its program's bundle: the
// sources are read for the alert numbers given to the alert calls and to constants named as alerts, and for the
// view numbers given to the view server and to constants named as views or windows; each must be a resource of the
// program's own folder or of the common one. A task window not built yet is listed here with what it is, and leaves
// the list when it ships.
#include "cmake/TestPaths.h"
#include "platform/carbon/Menus.h"
#include "platform/carbon/Resources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Program {
    const char* bundle;
    std::vector<const char*> folders; // the sources that name its resources
};

const Program kPrograms[] = {
    {"Nelv-X", {"station", "prefs", "widgets", "foundation"}},
    {"Nelv-Processor", {"processor"}},
};

// Views named in the code whose windows do not ship, since what they hold is not known (the code that asks for them
// says so, and the station dims what would open them); the key is bundle and number.
const std::map<std::pair<std::string, int>, const char*> kNotBuiltYet = {
    {{"Nelv-X", 1125}, "the import window (dimmed)"},
    {{"Nelv-X", 1186}, "the Kodak camera's card format window (dimmed)"},
    {{"Nelv-X", 1234}, "the internet upload window (dimmed)"},
    {{"Nelv-X", 2045}, "the hidden burn task's window"},
    {{"Nelv-X", 2120}, "the keying test window"},
    // Not a view of its own: the processor's panels are 1040 + their number.
    {{"Nelv-Processor", 1040}, "the base number of the preference panels"},
};

struct Named {
    std::string kind; // "ALRT" or "View"
    int number = 0;
    std::string where;
};

std::string ReadText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool EndsWith(const std::string& text, const char* end) {
    const std::string tail(end);
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The number of three or four digits at `at` after blanks and then `lead` (when given), or 0.
int NumberAt(const std::string& text, size_t at, char lead) {
    const auto skipBlanks = [&] {
        while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
            ++at;
    };
    skipBlanks();
    if (lead != 0) {
        if (at >= text.size() || text[at] != lead)
            return 0;
        ++at;
        skipBlanks();
    }
    size_t end = at;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    if (end - at < 3 || end - at > 4 ||
        (end < text.size() &&
         (std::isalnum(static_cast<unsigned char>(text[end])) || text[end] == '_' || text[end] == '.')))
        return 0;
    return std::stoi(text.substr(at, end - at));
}

// The numbers the sources of `folder` name, with where: the first argument of the alert calls and of the view
// server's NewTemplateWindow, the third of its DoCreateViews, and the value of a constant named as an alert, a view
// or a window.
std::vector<Named> NamedIn(const fs::path& root, const char* folder) {
    const std::set<std::string> alertCalls = {"Alert", "StopAlert", "NoteAlert", "CautionAlert", "MacAppAlert"};
    std::vector<Named> named;
    for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
        const fs::path& path = entry.path();
        const std::string relative = fs::relative(path, root).string();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".h") ||
            relative.find("/tests/") != std::string::npos)
            continue;
        const std::string text = ReadText(path);
        long line = 1;
        size_t counted = 0;
        const auto note = [&](const char* kind, int number, size_t at) {
            if (number == 0)
                return;
            line += std::count(text.begin() + long(counted), text.begin() + long(at), '\n');
            counted = at;
            named.push_back({kind, number, relative + ":" + std::to_string(line)});
        };
        for (size_t at = 0; at < text.size();) {
            const auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
            if (!isWord(text[at]) || (at > 0 && isWord(text[at - 1]))) {
                ++at;
                continue;
            }
            size_t end = at;
            while (end < text.size() && isWord(text[end]))
                ++end;
            const std::string word = text.substr(at, end - at);
            if (alertCalls.count(word) != 0)
                note("ALRT", NumberAt(text, end, '('), at);
            else if (word == "NewTemplateWindow")
                note("View", NumberAt(text, end, '('), at);
            else if (word == "DoCreateViews") {
                // The third argument: after the second comma of the call.
                size_t comma = end;
                for (int n = 0; n < 2 && comma != std::string::npos; ++n)
                    comma = text.find_first_of(",;", comma + 1);
                if (comma != std::string::npos && text[comma] == ',')
                    note("View", NumberAt(text, comma + 1, 0), at);
            } else if (word.size() > 1 && word[0] == 'k') {
                if (EndsWith(word, "Alert") || EndsWith(word, "AlertID"))
                    note("ALRT", NumberAt(text, end, '='), at);
                else if (EndsWith(word, "View") || EndsWith(word, "Window") || EndsWith(word, "WindowID") ||
                         EndsWith(word, "ViewID"))
                    note("View", NumberAt(text, end, '='), at);
            }
            at = end;
        }
    }
    return named;
}

std::set<int> Shipped(const fs::path& root, const char* bundle, const std::string& kind) {
    std::set<int> numbers;
    for (const std::string& folder : {std::string(bundle), std::string("common")}) {
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(root / "resources" / folder / kind, error))
            if (entry.path().extension() == ".plist")
                numbers.insert(std::stoi(entry.path().stem().string()));
    }
    return numbers;
}

} // namespace

TEST(BundleResources, EveryAlertAndViewTheCodeNamesShipsWithItsProgram) {
    const fs::path root = NELV_SOURCE_DIR;
    std::set<std::pair<std::string, int>> stillMissing;
    for (const Program& program : kPrograms) {
        SCOPED_TRACE(program.bundle);
        const std::map<std::string, std::set<int>> shipped = {
            {"ALRT", Shipped(root, program.bundle, "ALRT")},
            {"View", Shipped(root, program.bundle, "View")},
        };
        size_t count = 0;
        for (const char* folder : program.folders)
            for (const Named& named : NamedIn(root, folder)) {
                ++count;
                if (shipped.at(named.kind).count(named.number) != 0)
                    continue;
                if (named.kind == "View" && kNotBuiltYet.count({program.bundle, named.number}) != 0) {
                    stillMissing.insert({program.bundle, named.number});
                    continue;
                }
                ADD_FAILURE() << named.kind << " " << named.number << ", named at " << named.where << ", is not in "
                              << program.bundle << "'s resources";
            }
        EXPECT_GT(count, 5u) << "the sources were not read";
    }
    for (const auto& [key, what] : kNotBuiltYet)
        EXPECT_EQ(stillMissing.count(key), 1u)
            << "view " << key.second << " (" << what << ") ships or is no longer named: take it off the list";
}

// The thumbnails' image pop-up (menu 2010) is the preview picture's (menu 2009) with the items its cells do not act
// on dimmed: the page-image zooms, the two side-by-side views and the cropping marks.
TEST(BundleResources, TheThumbnailsImageMenuDimsWhatItsCellsDoNotDo) {
    const fs::path root = NELV_SOURCE_DIR;
    SetResourcesFolders({root / "resources/Nelv-X", root / "resources/common"});
    MenuHandle preview = GetMenu(2009);
    MenuHandle thumbnails = GetMenu(2010);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(thumbnails, nullptr);
    ASSERT_EQ(CountMenuItems(thumbnails), CountMenuItems(preview));
    const std::set<SInt16> dimmed = {23, 24, 26, 27, 29};
    for (SInt16 item = 1; item <= CountMenuItems(preview); ++item) {
        SCOPED_TRACE(item);
        Str255 ours{};
        Str255 theirs{};
        GetMenuItemText(thumbnails, item, ours);
        GetMenuItemText(preview, item, theirs);
        EXPECT_EQ(std::string(ours + 1, ours + 1 + ours[0]), std::string(theirs + 1, theirs + 1 + theirs[0]));
        EXPECT_EQ(bool(IsMenuItemEnabled(thumbnails, item)),
                  dimmed.count(item) == 0 && IsMenuItemEnabled(preview, item));
    }
    DisposeMenu(preview);
    DisposeMenu(thumbnails);
    SetResourcesFolders({});
}
