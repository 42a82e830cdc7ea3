// Picture file naming. Names are Mac OS Roman bytes; the work is done on std::string and answered as 255-character
// strings (31 or 63 characters where the file specification's fields hold them).

#include "foundation/ImageFileNames.h"

#include "foundation/FileLookup.h"
#include "foundation/Messages.h"
#include "foundation/NamingSettings.h"
#include "foundation/StringUtils.h"
#include "foundation/TimeStrings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Builds names for image files from a base, a number and an extension, reads those parts back out
// of existing names, and looks for a name not yet taken in a folder. The searches form a
// candidate, write it into the file specification, test whether such a file exists, and go on to
// the next number until one is free or a limit is reached. The naming settings choose the form: in
// mode 3 the base is a date and location code with the number joined directly, while other modes
// put an underscore between. The two search limits are shared by the whole file.
constexpr const char kMonthLetters[] = "0123456789ABC";
// Indexed directly by day, as the month table is by month: 10 gives 'A' and 31 gives 'V'. The
// leading '0' only fills index zero, so the validators start their search one character in.
constexpr const char kDayLetters[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
constexpr size_t kSpecNameLimit = 63;
constexpr size_t kShortNameLimit = 31;

SInt32 gMaxFileNameLoop = kMaxFileNameLoop;
SInt32 gMaxCopyNameLoop = kMaxCopyNameLoop;

std::string str(const CStr255_AC& s) {
    return s.ToString();
}
// A 31-character field of a stored record; a length byte beyond the field is held to it.
std::string field31(const unsigned char* p) {
    return FieldText(p, 31).ToString();
}
CStr255_AC cstr(const std::string& s) {
    return CStr255_AC(std::string_view(s));
}
std::string cut(std::string s, size_t n) {
    if (s.size() > n)
        s.resize(n);
    return s;
}

// Changes the name alone, so the volume and folder in the specification stay as the caller set
// them. The length byte comes first; a name above 63 bytes loses its end, which is where the
// extension sits, so the name formers shorten the base beforehand.
void setSpecName(FSSpec& spec, const std::string& name) {
    size_t n = std::min(name.size(), kSpecNameLimit);
    spec.name[0] = UInt8(n);
    std::memcpy(spec.name + 1, name.data(), n);
}

// The format must consume exactly one long. Text beyond 31 characters would be cut by snprintf.
std::string printed(const char* format, long value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

// Only a to z change; accented Mac OS Roman letters, which lie above 127, compare as they are.
unsigned char upperASCII(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

// The base (before the last '.') and the extension (from it, with its dot); without a dot all of it is the base.
void splitAtLastDot(const std::string& name, std::string& base, std::string& extension) {
    size_t dot = name.rfind('.');
    if (dot == std::string::npos) {
        base = name;
        extension.clear();
    } else {
        base = name.substr(0, dot);
        extension = name.substr(dot);
    }
}

std::string removeOneTrailingUnderscore(std::string base) {
    if (!base.empty() && base.back() == '_')
        base.pop_back();
    return base;
}

// Shortens the base, not the number, to meet the limit. With limit 31, "Smith", "0007" and "TIF",
// the extension becomes ".TIF", 31 - 4 - 4 - 1 leaves 22 characters for the base, and the result
// is "Smith_0007.TIF".
std::string formFileName(std::string base, const std::string& number, std::string extension, size_t limit) {
    if (extension.size() > 1 && extension.front() != '.')
        extension.insert(extension.begin(), '.');
    // Eight characters include the dot. This must come before the room is worked out, which
    // depends on the final extension length.
    extension = cut(extension, 8);
    long room = long(limit) - long(extension.size()) - long(number.size()) - (base.empty() ? 0 : 1);
    // Room can fall below zero when the number is long; it is held at 0 because a negative value
    // turned into size_t would be huge and leave the base uncut.
    base = cut(base, size_t(std::max(0L, room)));
    std::string result = base;
    if (!base.empty() && !number.empty())
        result += '_';
    return result + number + extension;
}

std::string currentTimeOfDay() {
    DateTimeRec now;
    GetTime(&now);
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%02d%02d%02d", int(now.hour), int(now.minute), int(now.second));
    return buffer;
}

// The counting search of getUniqueNameWithCounter and getUniqueNameForPrintToFile.
template <typename MakeName>
std::string countUp(SInt32& counter, FSSpec& spec, Boolean& isFree, const char* exhausted, MakeName makeName) {
    std::string name;
    for (SInt32 tries = 0; tries < gMaxFileNameLoop; ++tries) {
        name = makeName(counter);
        setSpecName(spec, name);
        if (!IsExistingFile(spec)) {
            isFree = true;
            return name;
        }
        ++counter;
    }
    DisplayNormalMessage(exhausted);
    isFree = false;
    return name;
}

// Splits a name into the base and first number getUniqueNameFromExisting continues from.
void baseAndCounter(const std::string& name, std::string& base, std::string& extension, SInt32& counter) {
    splitAtLastDot(name, base, extension);
    counter = 1;
    size_t underscore = base.rfind('_');
    bool digitStart = underscore == std::string::npos && !base.empty() && std::isdigit(UInt8(base.front()));
    // Date-coded names have no underscore before the number, so the base is left whole here;
    // createNameForSittingImages later cuts it to the eight-character prefix before adding a new
    // number.
    if (NamingBaseName().namingMode == 3) {
        CStr255_AC whole = cstr(base);
        if (validateDateCodedBaseFileName(whole))
            getImageNumberFromDateCodedBaseFileName(whole, counter);
        return;
    }
    if (underscore == std::string::npos && !digitStart)
        return;
    size_t numberStart = digitStart ? 0 : underscore + 1;
    std::string digits = base.substr(numberStart);
    base = digitStart ? std::string() : base.substr(0, underscore);
    // Only the decimal digits at the start count; text that is no number gives 1, as a value out of range does.
    long value = 0;
    for (char c : digits) {
        // Stopping once the value passes 9999999 keeps it below 100 million, so a long run of
        // digits cannot overflow even a 32-bit long. Such a value then fails the range test below
        // and gives 1.
        if (!std::isdigit(UInt8(c)) || value > 9999999)
            break;
        value = value * 10 + (c - '0');
    }
    counter = (value < 1 || value > 999999) ? 1 : SInt32(value);
}

// Whether an item of that name exists in the file specification's folder, by its long name.
bool existsByLongName(const FSSpec& folderSpec, const std::string& name) {
    // The lookup works on a copy, so whatever it writes into the specification does not reach the
    // caller's.
    FSSpec probe = folderSpec;
    setSpecName(probe, name);
    return GetValidFileFSSpec(cstr(name), probe, false, false) == noErr;
}

} // namespace

// A limit of zero or less restores the default, so the searches cannot be left with no tries at
// all.
void setFreeNameSearchLimits(SInt32 maxFileNameLoop, SInt32 maxCopyNameLoop) {
    gMaxFileNameLoop = maxFileNameLoop > 0 ? maxFileNameLoop : kMaxFileNameLoop;
    gMaxCopyNameLoop = maxCopyNameLoop > 0 ? maxCopyNameLoop : kMaxCopyNameLoop;
}

// Name parts

CStr255_AC getExtensionFromInputType(SInt16 type) {
    switch (type) {
    case 2:
        return CStr255_AC(".TIF");
    case 3:
        return CStr255_AC(".jpg");
    case 5:
        return CStr255_AC(".pct");
    case 6:
        return CStr255_AC(".tif");
    default:
        return CStr255_AC();
    }
}

CStr255_AC getExtensionFromSourceFile(const CStr255_AC& fileName) {
    std::string name = str(fileName);
    size_t dot = name.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : name.substr(dot);
    // The search starts after the dot and drops what follows a space: "photo.tif copy" gives
    // ".tif".
    size_t space = extension.find(' ', 1);
    if (space != std::string::npos)
        extension.resize(space);
    return extension.empty() ? CStr255_AC(".gen") : cstr(extension);
}

// The outputs are cleared before the name is read, so neither may be the same object as the name
// or the separator. The extension begins with the separator. A separator that is not found also
// answers 0, with both outputs empty; -1 means an empty name.
SInt16 getBaseNameAndExtension(const CStr255_AC& name, CStr255_AC& base, CStr255_AC& extension,
                               const CStr255_AC& separator) {
    base = CStr255_AC();
    extension = CStr255_AC();
    std::string n = str(name);
    if (n.empty())
        return -1;
    std::string sep = str(separator);
    if (sep.empty())
        return 0;
    // The last occurrence, letters compared without regard to case.
    for (size_t start = n.size() >= sep.size() ? n.size() - sep.size() + 1 : 0; start-- > 0;) {
        bool match = true;
        for (size_t j = 0; j < sep.size() && match; ++j)
            match = upperASCII(UInt8(n[start + j])) == upperASCII(UInt8(sep[j]));
        if (match) {
            base = cstr(n.substr(0, start));
            extension = cstr(n.substr(start));
            break;
        }
    }
    return 0;
}

CStr255_AC getBaseNameFromName(const CStr255_AC& name) {
    std::string base, extension;
    splitAtLastDot(str(name), base, extension);
    return cstr(base);
}

SInt32 getImageNumberFromFileName(const CStr255_AC& name, SInt16 numOfDigits) {
    // Nine digits at most keep the number within SInt32.
    if (numOfDigits < 1 || numOfDigits > 9) {
        DisplayNormalMessage("Error in getImageNumberFromFileName: numOfDigits out of range!");
        return -1;
    }
    std::string base = str(getBaseNameFromName(name));
    if (base.empty())
        return -1;
    // Takes the end of the base, or all of a shorter one: "IMG_0042.tif" with 4 digits converts
    // "0042".
    size_t n = std::min<size_t>(size_t(numOfDigits), base.size());
    return ConvertCStrToLong(cstr(base.substr(base.size() - n)), SInt16(n));
}

// Multiplies as unsigned so that a result too large wraps instead of being undefined signed
// overflow. An exponent of zero or less gives 1.
SInt32 simplePower(SInt16 base, SInt16 exponent) {
    SInt32 result = 1;
    for (SInt16 i = 0; i < exponent; ++i)
        result = SInt32(UInt32(result) * UInt32(SInt32(base)));
    return result;
}

// Number and name forming

CStr255_AC FormImageNumber(SInt32 number, SInt16 padWithZeros, SInt16 width) {
    if (number == -1)
        return CStr255_AC();
    SInt16 digits = SInt16(printed("%ld", number).size());
    SInt16 w = std::clamp<SInt16>(std::max(width, digits), 1, 6);
    SInt32 largest = simplePower(10, w) - 1;
    SInt32 value = number < 0 ? 0 : std::min(number, largest);
    char format[8];
    // Builds the format for the second printing, for example "%04ld" for a padded width of 4.
    std::snprintf(format, sizeof format, padWithZeros == 1 ? "%%0%dld" : "%%%dld", int(w));
    return cstr(printed(format, value));
}

CStr255_AC FormImageNumberAsPerPrefs(SInt32 number) {
    const tBaseNameStruct* prefs = &NamingBaseName();
    return FormImageNumber(number, prefs->padWithZeros, prefs->digitCount);
}

CStr255_AC FormFileName(const CStr255_AC& base, const CStr255_AC& numberText, const CStr255_AC& extension) {
    return cstr(formFileName(str(base), str(numberText), str(extension), kSpecNameLimit));
}

// Same joining as FormFileName, held to 31 characters instead of 63.
CStr255_AC FormFileNameOld(const CStr255_AC& base, const CStr255_AC& numberText, const CStr255_AC& extension) {
    return cstr(formFileName(str(base), str(numberText), str(extension), kShortNameLimit));
}

CStr255_AC FormFileName(const CStr255_AC& base, SInt32 number, const CStr255_AC& extension, SInt16 padWithZeros,
                        SInt16 width) {
    return FormFileName(base, FormImageNumber(number, padWithZeros, width), extension);
}

CStr255_AC FormFileNameOld(const CStr255_AC& base, SInt32 number, const CStr255_AC& extension, SInt16 padWithZeros,
                           SInt16 width) {
    return FormFileNameOld(base, FormImageNumber(number, padWithZeros, width), extension);
}

// In date-coded mode padding and width are not used, since the number has a fixed form there.
// Otherwise one trailing underscore is dropped from the base, so "Smith_" and "Smith" give the
// same name.
CStr255_AC createName(const CStr255_AC& base, SInt32 number, const CStr255_AC& extension, Boolean pad, SInt16 width) {
    if (NamingBaseName().namingMode == 3 && validateDateCodedBaseFileName(base)) {
        CStr255_AC name = base;
        formDateCodedFileNameNoExt(name, number);
        name += extension;
        return name;
    }
    std::string b = removeOneTrailingUnderscore(str(base));
    std::string digits = printed("%ld", number);
    while (pad && digits.size() < size_t(std::max<SInt16>(width, 0)))
        digits.insert(digits.begin(), '0');
    std::string ext = str(extension);
    // Counts what must survive behind the base, underscore included. With ".tif" and four digits
    // the tail is 9, so a longer base is cut to 54 and the name comes to 63.
    size_t tail = ext.size() + digits.size() + (b.empty() ? 0 : 1);
    if (b.size() + tail > kSpecNameLimit)
        b = cut(b, tail >= kSpecNameLimit ? 0 : kSpecNameLimit - tail);
    return cstr(b.empty() ? digits + ext : b + "_" + digits + ext);
}

CStr255_AC createNameNew(const CStr255_AC& base, SInt32 number, const CStr255_AC& extension) {
    CStr255_AC name = base;
    name += "_";
    name += FormImageNumberAsPerPrefs(number);
    name += extension;
    return name;
}

CStr255_AC createNameForSittingImages(const CStr255_AC& base, SInt32 number, const CStr255_AC& extension) {
    const tBaseNameStruct* prefs = &NamingBaseName();
    if (prefs->namingMode == 3 && validateDateCodedBaseFileName(base)) {
        // The base may already carry an image number, as when it comes from an existing file;
        // cutting to the eight-character prefix keeps the new number from being added behind the
        // old one.
        CStr255_AC name = cstr(cut(str(base), 8));
        formDateCodedFileNameNoExt(name, number);
        name += extension;
        return name;
    }
    CStr255_AC b = base;
    // Mode 6 ignores the given base and uses the current time, read again on each call, so the
    // base can change between the tries of one search.
    if (prefs->namingMode == 6) {
        char now[80];
        getStdCDateTime(now, "%Y%m%d%H%M%S");
        b = CStr255_AC(now);
    }
    b = cstr(removeOneTrailingUnderscore(str(b)));
    return FormFileName(b, number, extension, prefs->padWithZeros, prefs->digitCount);
}

// Date-coded names

SInt16 formDateCodedBasePrefix(CStr255_AC& prefix, const DateTimeRec& when, SInt32 locationNumber) {
    if (locationNumber <= 0)
        return -1;
    if (when.month < 1 || when.month > 12)
        return -31;
    if (when.day < 1 || when.day > 31)
        return -32;
    if (when.year < 2000 || when.year > 2040)
        return -33;
    std::string year = printed("%4ld", when.year);
    std::string text;
    text += kMonthLetters[when.month];
    text += kDayLetters[when.day];
    text += year.substr(2, 2);
    // Locations above 9999 print five digits: the prefix is then nine characters long.
    text += printed("%04ld", locationNumber);
    prefix = cstr(text);
    return 0;
}

SInt16 formDateCodedBasePrefix(CStr255_AC& prefix, SInt32 locationNumber) {
    DateTimeRec now;
    GetTime(&now);
    return formDateCodedBasePrefix(prefix, now, locationNumber);
}

// Appends at least five digits, so after an eight-character prefix the number begins at position
// 9, where getImageNumberFromDateCodedBaseFileName reads it. A negative number leaves the name
// unchanged.
SInt16 formDateCodedFileNameNoExt(CStr255_AC& name, SInt32 imageNumber) {
    if (imageNumber < 0)
        return -1;
    name += printed("%05ld", imageNumber).c_str();
    return 0;
}

Boolean validDateCodeMonth(unsigned char c) {
    c = upperASCII(c);
    // The length of 12 leaves out the string's terminating zero, which would otherwise match a
    // zero byte.
    return std::memchr(kMonthLetters + 1, c, 12) != nullptr;
}

Boolean validDateCodeDay(unsigned char c) {
    c = upperASCII(c);
    return std::memchr(kDayLetters + 1, c, 31) != nullptr;
}

// Tests only the month letter, the day letter and the first year digit, so a plain numeric name
// such as "123" passes too.
Boolean validateDateCodedBaseFileName(const CStr255_AC& name) {
    if (name.Length() < 3)
        return false;
    return validDateCodeMonth(name[1]) && validDateCodeDay(name[2]) && std::isdigit(name[3]);
}

// A name that does not validate leaves the number as it was, so the caller should set it
// beforehand. "3F04001200017" gives 17; missing or zero digits give 1.
Boolean getImageNumberFromDateCodedBaseFileName(const CStr255_AC& name, SInt32& number) {
    if (!validateDateCodedBaseFileName(name))
        return true;
    number = 1;
    std::string digits = str(name.Copy(9, 5));
    long value = 0;
    for (char c : digits) {
        if (!std::isdigit(UInt8(c)))
            break;
        value = value * 10 + (c - '0');
    }
    if (value > 0)
        number = SInt32(value);
    return true;
}

// Base names

CStr255_AC getBaseNameNew(const tBaseNameStruct* record) {
    if (record == nullptr)
        return CStr255_AC();
    std::string base;
    switch (record->namingMode) {
    case 0:
        base = field31(record->baseText);
        break;
    case 1:
        base = str(NamingSittingFolderName());
        if (NamingBaseName().subMode == 3)
            base += currentTimeOfDay();
        break;
    case 2:
        base = str(formCustom1BaseNameType(record));
        break;
    case 3: {
        CStr255_AC prefix;
        if (formDateCodedBasePrefix(prefix, NamingLocationNumber()) == 0)
            base = str(prefix);
        break;
    }
    default:
        break;
    }
    return cstr(cut(base, kShortNameLimit));
}

CStr255_AC formLocationIDString(SInt32 locationNumber, Boolean prefixed) {
    char text[32];
    std::snprintf(text, sizeof text, prefixed ? "L%04i" : "%04i", int(locationNumber));
    return CStr255_AC(text);
}

// Joins the parts that are switched on as prefix, date, location, with underscores between. The
// cut to 31 comes last, so a long prefix costs the end of the text, the location first.
CStr255_AC formCustom1BaseNameType(const tBaseNameStruct* record) {
    if (record == nullptr)
        return CStr255_AC();
    std::string text = record->prefixOn ? field31(record->prefixText) : std::string();
    if (record->dateOn) {
        if (!text.empty())
            text += "_";
        text += str(getCurrentDateString(0));
    }
    if (record->locationOn) {
        if (record->dateOn || !text.empty())
            text += "_";
        text += str(formLocationIDString(NamingLocationNumber(), true));
    }
    return cstr(cut(text, kShortNameLimit));
}

// Free names

CStr255_AC getUniqueNameWithCounter(const CStr255_AC& base, SInt32& counter, const CStr255_AC& extension, SInt16,
                                    FSSpec& spec, Boolean& isFree) {
    return cstr(countUp(counter, spec, isFree, "getUniqueName: counter > kMaxFileNameLoop value",
                        [&](SInt32 n) { return str(createNameForSittingImages(base, n, extension)); }));
}

CStr255_AC getUniqueName(const CStr255_AC& base, SInt32& counter, const CStr255_AC& extension, Boolean, FSSpec& spec,
                         Boolean& isFree) {
    return getUniqueNameWithCounter(base, counter, extension, 0, spec, isFree);
}

// The specification is both input and output: its name is split first, then overwritten by each
// try within the same folder. The search starts at the name's own number, so "Smith_0012.tif" may
// come back unchanged if no such file exists.
CStr255_AC getUniqueNameFromExisting(FSSpec& spec, Boolean& isFree) {
    std::string base, extension;
    SInt32 counter = 1;
    baseAndCounter(str(CStr255_AC(spec.name)), base, extension, counter);
    return getUniqueName(cstr(base), counter, cstr(extension), Boolean(NamingBaseName().padWithZeros), spec, isFree);
}

// Splits the name as getUniqueNameFromExisting does, but drops the number found and counts from
// firstNumber.
CStr255_AC getUniqueNameFromExistingForCustomerMode(FSSpec& spec, SInt32 firstNumber, Boolean& isFree) {
    std::string base, extension;
    SInt32 ignored = 1;
    baseAndCounter(str(CStr255_AC(spec.name)), base, extension, ignored);
    SInt32 counter = firstNumber;
    return getUniqueName(cstr(base), counter, cstr(extension), Boolean(NamingBaseName().padWithZeros), spec, isFree);
}

// Names come from FormFileNameOld, so they are zero-padded and held to 31 characters whatever the
// naming mode.
CStr255_AC getUniqueNameForPrintToFile(const CStr255_AC& base, SInt32& counter, const CStr255_AC& extension,
                                       SInt16 width, FSSpec& spec, Boolean& isFree) {
    return cstr(countUp(counter, spec, isFree, "getUniqueNameForPrintToFile: counter > kMaxFileNameLoop value",
                        [&](SInt32 n) { return str(FormFileNameOld(base, n, extension, 1, width)); }));
}

Boolean getUniqueNameWithCopyBeforeExtension(FSSpec& spec) {
    std::string base, extension;
    splitAtLastDot(str(CStr255_AC(spec.name)), base, extension);
    if (!extension.empty()) {
        // With an extension, an earlier copy suffix is removed first: "A copy 2.tif" starts again
        // from "A" and tries "A copy.tif", then "A copy 1.tif". A name without an extension keeps
        // its text whole.
        size_t copy = base.find(" copy");
        if (copy != std::string::npos)
            base.resize(copy);
    }
    std::string stem = base;
    // 58 plus the five characters of " copy" makes 63, the most the specification holds; the
    // numbered form below adds one more space, hence 57.
    long room = 58 - long(extension.size());
    std::string name = cut(base, size_t(std::max(0L, room))) + " copy" + extension;
    setSpecName(spec, name);
    if (!IsExistingFile(spec))
        return true;
    for (SInt32 n = 1; n < gMaxCopyNameLoop; ++n) {
        std::string number = std::to_string(n);
        room = 57 - long(extension.size()) - long(number.size());
        // The stem may be cut again as the number gains digits; it never needs to grow back
        // because the numbers only rise.
        stem = cut(stem, size_t(std::max(0L, room)));
        name = stem + " copy " + number + extension;
        setSpecName(spec, name);
        if (!IsExistingFile(spec))
            return true;
    }
    return false;
}

// Each try writes the full name to longName and its first 63 bytes to the specification. When the
// tries run out, both keep the last candidate and the answer is false.
Boolean getUniqueNameWithCopyBeforeExtForLongNames(FSSpec& spec, CStr255_AC& longName) {
    std::string name = longName.IsEmpty() ? str(CStr255_AC(spec.name)) : str(longName);
    std::string base, extension;
    splitAtLastDot(name, base, extension);
    // Keeps the text through the first "copy" and drops what follows, so "A copy 3.tif" tries "A
    // copy.tif" and then "A copy 1.tif". The match needs no space before it: "Photocopy.tif" is
    // tried as it stands.
    size_t copy = base.find("copy");
    if (copy != std::string::npos)
        base.resize(copy + 4);
    else
        base += " copy";
    std::string candidate = base + extension;
    for (SInt32 n = 0; n < gMaxCopyNameLoop - 1; ++n) {
        candidate = n == 0 ? base + extension : base + " " + std::to_string(n) + extension;
        longName = cstr(candidate);
        setSpecName(spec, candidate);
        if (!existsByLongName(spec, candidate))
            return true;
    }
    return false;
}
