// Localised strings from a strings table of the bundle (NSBundle's localizedStringForKey:value:table:): the
// file "<table>.strings" in the Resources folder's localisation folder of the user's language ("de.lproj" for
// LANG=de_DE.UTF-8, then "en.lproj", "English.lproj", "Base.lproj"), else in the Resources folder itself.
//
// The file format: lines of "key" = "value"; with /* */ and // comments, the escapes \" \\ \n \r \t and \Uxxxx,
// in UTF-8 (or UTF-16 with its byte-order mark). A key the table does not hold gives the value passed, or the key
// itself when that is empty; no table name means "Localizable". Texts in and out are Mac OS Roman. Tables are
// read once and kept.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace cocoa {

// The table's entries (UTF-8), or nothing with the reason (line number and what is wrong) in `error`.
std::optional<std::map<std::string, std::string>> ParseStringsTable(std::string_view text,
                                                                    std::string* error = nullptr);

std::string LocalizedStringForKey(const std::string& key, const std::string& value, const std::string& table);
// NSLocalizedStringFromTable(key, table, comment): the default is the key.
inline std::string NSLocalizedStringFromTable(const std::string& key, const std::string& table) {
    return LocalizedStringForKey(key, std::string(), table);
}

// Forgets the tables read (tests, a changed bundle).
void ResetLocalizedStringTables();

} // namespace cocoa
