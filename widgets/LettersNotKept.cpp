/*
 * Builds and shows the warning about typed letters that Mac OS Roman cannot hold; an empty letter
 * list gives an empty message, which suppresses the alert.
 */
#include "widgets/LettersNotKept.h"

#include "foundation/Messages.h"
#include "platform/carbon/TextEncoding.h"
#include "platform/macapp/TEditText.h"

#include <cstdio>

std::string LettersNotKeptMessage(std::string_view letters, std::string_view what) {
    if (letters.empty())
        return {};
    std::string names;
    for (char32_t letter : UTF8ToUTF32(letters)) {
        // Sixteen bytes suffice: two for the separator, two for "U+", at most eight hex digits and
        // the terminator.
        char name[16];
        std::snprintf(name, sizeof name, "%sU+%04X", names.empty() ? "" : ", ", unsigned(letter));
        names += name;
    }
    return "The " + std::string(what) + " keeps only letters of the Mac character set: " + names +
           " cannot be kept and are stored as \"^\".";
}

void SayLettersNotKept(const TStaticText& field, std::string_view what) {
    if (const std::string message = LettersNotKeptMessage(field.GetLettersOutsideMacRoman(), what); !message.empty())
        DisplayNormalMessage(message.c_str());
}
