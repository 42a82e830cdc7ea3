// The tables are cached by file path under one lock; a missing or broken table is cached as empty (a broken one
// is reported on standard error once), so a key is never looked up on disk twice.
#include "platform/appkit/NSLocalizedString.h"

#include "platform/carbon/TextEncoding.h"
#include "platform/cocoa/NSBundle.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <vector>

namespace cocoa {

namespace {

namespace fs = std::filesystem;

// Turns strings tables into key/value maps and answers lookups from them. LocalizedStringForKey
// converts the key from Mac OS Roman to UTF-8, searches the map TableLocked gives, and converts
// the text it finds back. TableLocked chooses a file by walking Localizations, decodes its bytes
// with AsUTF8 and runs Parser over them; ParseStringsTable uses the same decoder and parser on
// text in memory, without the cache. Parser scans forward once: its methods share the read
// position fAt and stop at the first error, so one instance serves one parse.
class Parser {
public:
    explicit Parser(std::string_view text) : fText(text) {}

    // Entries read before an error stay in `out`, so a caller that wants all or nothing must
    // discard the map on false.
    bool parse(std::map<std::string, std::string>& out, std::string& error) {
        while (true) {
            if (!skipSpace(error))
                return false;
            if (fAt >= fText.size())
                return true;
            std::string key;
            if (!quoted(key, error))
                return false;
            if (!skipSpace(error))
                return false;
            std::string value;
            if (fAt < fText.size() && fText[fAt] == '=') {
                ++fAt;
                if (!skipSpace(error) || !quoted(value, error))
                    return false;
                if (!skipSpace(error))
                    return false;
            } else {
                value = key; // "key"; alone stands for "key" = "key";
            }
            if (fAt >= fText.size() || fText[fAt] != ';')
                return fail("a ';' is missing after the entry \"" + key + "\"", error);
            ++fAt;
            // Assignment lets a later entry with the same key replace the earlier one.
            out[key] = value;
        }
    }

private:
    // The line is found by counting the newlines before fAt, so the number depends on where the
    // scan stopped: an unclosed comment gives the line it opens on, an unclosed string the last
    // line of the text.
    bool fail(const std::string& what, std::string& error) const {
        std::size_t line = 1;
        for (std::size_t i = 0; i < fAt && i < fText.size(); ++i)
            line += fText[i] == '\n';
        error = "line " + std::to_string(line) + ": " + what;
        return false;
    }

    bool skipSpace(std::string& error) {
        while (fAt < fText.size()) {
            const char c = fText[fAt];
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
                ++fAt;
            } else if (fText.substr(fAt, 2) == "//") {
                while (fAt < fText.size() && fText[fAt] != '\n')
                    ++fAt;
            } else if (fText.substr(fAt, 2) == "/*") {
                const std::size_t end = fText.find("*/", fAt + 2);
                if (end == std::string_view::npos)
                    return fail("a comment is not closed", error);
                fAt = end + 2;
            } else {
                break;
            }
        }
        return true;
    }

    // Three bytes are enough because the one caller passes four hexadecimal digits, at most
    // 0xFFFF. For example 0xE9 takes the middle branch: 0xC0 | 3 and 0x80 | 0x29 give the bytes C3
    // A9.
    static void AppendUTF8(char32_t c, std::string& out) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }

    // Expects fAt on the opening quote and leaves it just behind the closing one. Raw line breaks
    // inside the quotes are kept as text.
    bool quoted(std::string& out, std::string& error) {
        if (fAt >= fText.size() || fText[fAt] != '"')
            return fail("a quoted string is expected", error);
        ++fAt;
        while (fAt < fText.size() && fText[fAt] != '"') {
            char c = fText[fAt++];
            if (c != '\\') {
                out += c;
                continue;
            }
            if (fAt >= fText.size())
                break;
            c = fText[fAt++];
            switch (c) {
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'U':
            case 'u': {
                // substr shortens the piece at the end of the text, which the size test below then
                // catches; the end test catches other characters, as in \U12G4, where strtoul
                // stops after two digits.
                const std::string hex(fText.substr(fAt, 4));
                char* end = nullptr;
                const unsigned long code = std::strtoul(hex.c_str(), &end, 16);
                if (hex.size() != 4 || end != hex.c_str() + 4)
                    return fail("\\U needs four hexadecimal digits", error);
                fAt += 4;
                AppendUTF8(char32_t(code), out);
                break;
            }
            default: // \" \\ and any other escaped character stand for themselves
                out += c;
                break;
            }
        }
        // Reached without a closing quote in two ways: the text ran out, or it ended right after a
        // backslash.
        if (fAt >= fText.size())
            return fail("a string is not closed", error);
        ++fAt;
        return true;
    }

    std::string_view fText;
    std::size_t fAt = 0;
};

// UTF-16 with a byte-order mark becomes UTF-8; a UTF-8 byte-order mark is dropped.
std::string AsUTF8(const std::string& bytes) {
    // Plain char may be signed, and a byte such as 0xFF would then compare as -1 and match none of
    // the marks.
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    if (bytes.size() >= 2 && ((b(0) == 0xFF && b(1) == 0xFE) || (b(0) == 0xFE && b(1) == 0xFF))) {
        const bool little = b(0) == 0xFF;
        std::u16string wide;
        // Starts behind the mark and takes whole pairs, so an odd last byte is ignored. In
        // little-endian order the bytes 41 00 give 0x41 | 0, the letter A.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            wide += char16_t(little ? b(i) | (b(i + 1) << 8) : (b(i) << 8) | b(i + 1));
        return UTF16ToUTF8(wide);
    }
    // The parser takes these bytes for neither space nor a quote, so leaving them in would fail
    // the first entry.
    if (bytes.size() >= 3 && b(0) == 0xEF && b(1) == 0xBB && b(2) == 0xBF)
        return bytes.substr(3);
    return bytes;
}

// The localisation folders to look in, the user's language first.
std::vector<std::string> Localizations() {
    std::vector<std::string> names;
    // The first variable that is set and not empty decides, even if it names only "C"; later ones
    // are then not consulted. "de_DE.UTF-8" yields de_DE, de, and then the fixed fallbacks.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0')
            continue;
        std::string language(value);
        language = language.substr(0, language.find_first_of(".@"));
        if (language != "C" && language != "POSIX" && !language.empty()) {
            names.push_back(language);
            if (const std::size_t cut = language.find('_'); cut != std::string::npos)
                names.push_back(language.substr(0, cut));
        }
        break;
    }
    for (const char* fallback : {"en", "English", "Base"})
        names.emplace_back(fallback);
    return names;
}

// Guards the cache and also the references TableLocked returns into it, so a caller keeps it until
// it has finished reading the entries.
std::mutex gTablesLock;
std::map<std::string, std::map<std::string, std::string>>& Tables() {
    // Allocated once and never destroyed, so lookups made while the program exits still find a
    // live map.
    static auto* tables = new std::map<std::string, std::map<std::string, std::string>>;
    return *tables;
}

// The caller must hold gTablesLock. The search for the file is repeated on each call; only the
// parsed contents are cached, under the path found.
const std::map<std::string, std::string>& TableLocked(const std::string& table) {
    const fs::path resources = BundleResourcesFolder();
    const std::string file = table + ".strings";
    fs::path found;
    std::error_code ec;
    for (const std::string& localization : Localizations()) {
        const fs::path candidate = resources / (localization + ".lproj") / file;
        if (fs::is_regular_file(candidate, ec)) {
            found = candidate;
            break;
        }
    }
    if (found.empty() && fs::is_regular_file(resources / file, ec))
        found = resources / file;
    // The empty entry is made before the file is read, so a table that fails to parse stays empty
    // and is not read again. Tables without a file share the entry of the empty path.
    auto [entry, made] = Tables().try_emplace(found.string());
    if (!made || found.empty())
        return entry->second;
    std::ifstream in(found, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    // Parsed into a separate map because a failed parse may leave some entries behind, which must
    // not reach the cache.
    std::map<std::string, std::string> parsed;
    if (Parser(AsUTF8(bytes.str())).parse(parsed, error))
        entry->second = std::move(parsed);
    else
        std::fprintf(stderr, "%s: %s\n", found.c_str(), error.c_str());
    return entry->second;
}

} // namespace

std::optional<std::map<std::string, std::string>> ParseStringsTable(std::string_view text, std::string* error) {
    std::map<std::string, std::string> table;
    std::string why;
    // Parser keeps only a view, so the decoded text needs a name of its own that outlives the
    // parse.
    const std::string utf8 = AsUTF8(std::string(text));
    if (!Parser(utf8).parse(table, why)) {
        if (error)
            *error = why;
        return std::nullopt;
    }
    return table;
}

std::string LocalizedStringForKey(const std::string& key, const std::string& value, const std::string& tableName) {
    const std::string table = tableName.empty() ? "Localizable" : tableName;
    // The name becomes part of a file path, so one with a slash is turned away before any lookup
    // and gets the same fallback as a key not found.
    if (table.find('/') != std::string::npos || table == "..")
        return value.empty() ? key : value;
    const std::string utf8Key = MacRomanToUTF8(key);
    std::lock_guard lock(gTablesLock);
    const std::map<std::string, std::string>& entries = TableLocked(table);
    const auto found = entries.find(utf8Key);
    // The fallback goes back unconverted: key and value came in as Mac OS Roman already.
    if (found == entries.end())
        return value.empty() ? key : value;
    return UTF8ToMacRoman(found->second);
}

void ResetLocalizedStringTables() {
    // Clearing under the lock waits for a running lookup, whose reference into the map would
    // otherwise dangle.
    std::lock_guard lock(gTablesLock);
    Tables().clear();
}

} // namespace cocoa
