// What the about window tells and sends, apart from its window: the computer's serial number, the system profile
// that goes with a support e-mail, the support and sales e-mails composed from the bundle's form file, the short-code
// rule of the about window's text fields and the deletion of a set of characters from a text.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

// The serial number callers start from, and keep when the start-up volume cannot be asked.
inline constexpr const char kUndeterminedSerialNumber[] = "UndeterminedSerialNumber";

// The platform's serial number of the computer, or none when it has none or it cannot be read.
std::optional<std::string> CopySerialNumber();
// Sets `serial` from CopySerialNumber only when the start-up volume answers (statfs); otherwise, and when there is
// no serial number, `serial` keeps what it held.
void getThisMachinesSerialNumber(std::string& serial);

// The system profiler the support e-mail runs.
inline constexpr const char kSystemProfilerPath[] = "/usr/sbin/system_profiler";
// Runs the profiler directly (no shell) for at most a minute, its standard output collected through a pipe (no file
// any other user could place a link at) and its errors discarded. The first 19 lines of what it wrote go into
// `profile`. 0 when it ran, else an error number (the profile then empty).
int getSystemProfileInfoTask2(const std::filesystem::path& profiler, std::string& profile);
// The profile for a support e-mail: the first 19 lines, or "NO INFO FOUND????" when the profiler gave nothing.
std::string SystemProfileForEmail(const std::filesystem::path& profiler = kSystemProfilerPath);

// The e-mail forms of "registerEmailForm.plist".
inline constexpr const char kDictNameForSupport[] = "ForSupport";
inline constexpr const char kDictNameForSales[] = "ForSales";
// Whether a form is the sales one (the only one without a system profile); case does not matter.
bool IsSalesForm(const std::string& formName);

struct EmailFacts {
    std::string serialNumber;
    std::string productName;
    std::string version;
    std::optional<std::string> systemProfile; // appended to the body when given
};
// "mailto:<To>?subject=<SubjectFormat with the serial>&body=<BodyFormat with subject + product, Info>[profile]",
// with percent escapes for UTF-8; none when the form file cannot be read or parsed or has no such form. The
// formats' "%@" placeholders are filled in order.
std::optional<std::string> ComposeEmailURL(const std::filesystem::path& formFile, const std::string& formName,
                                           const EmailFacts& facts);

// The short-code field's rule: a partial text longer than `maximumLength` is refused with no replacement; otherwise
// the upper-case form is offered, and the text stands only when it already is that form.
bool IsPartialShortCodeValid(const std::string& partial, int maximumLength, std::string& newEditingString);

// The text with every character of `set` removed.
std::string stringByDeletingCharactersInSet(const std::string& text, const std::string& set);
