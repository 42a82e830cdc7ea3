#include "processor/jobs/HandOverMarks.h"

#include "platform/posix/AtomicFile.h"

#include <fstream>
#include <string>
#include <system_error>

namespace handover {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSuffix = ".handover";
constexpr const char* kPendingWord = "pending ";
constexpr const char* kHandedWord = "handed";

bool WriteMark(const fs::path& jobFile, const std::string& text) {
    return posix::WriteFileAtomically(MarkPathFor(jobFile), text.data(), text.size(), 0600);
}

} // namespace

fs::path MarkPathFor(const fs::path& jobFile) {
    return jobFile.parent_path() / ("." + jobFile.filename().string() + kSuffix);
}

bool IsMarkName(const std::string& name) {
    const std::string suffix = kSuffix;
    return name.size() > suffix.size() + 1 && name[0] == '.' && name.rfind("._", 0) != 0 &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

fs::path JobFileOfMark(const fs::path& mark) {
    const std::string name = mark.filename().string();
    return mark.parent_path() / name.substr(1, name.size() - 1 - std::string(kSuffix).size());
}

bool MarkPending(const fs::path& jobFile, const fs::path& pendingFile) {
    return WriteMark(jobFile, kPendingWord + pendingFile.string() + "\n");
}

bool MarkHanded(const fs::path& jobFile) {
    return WriteMark(jobFile, std::string(kHandedWord) + "\n");
}

void ClearMark(const fs::path& jobFile) {
    std::error_code ec;
    fs::remove(MarkPathFor(jobFile), ec);
}

Outcome ResolveMark(const fs::path& jobFile) {
    std::ifstream in(MarkPathFor(jobFile), std::ios::binary);
    if (!in)
        return Outcome::kNoMark;
    std::string line;
    std::getline(in, line);
    if (line == kHandedWord)
        return Outcome::kHanded;
    if (line.rfind(kPendingWord, 0) != 0)
        return Outcome::kNotHanded; // the atomic writer leaves no part of a mark: a mark of another kind
    const fs::path pending = line.substr(std::string(kPendingWord).size());
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(pending, ec);
    if (status.type() == fs::file_type::not_found)
        return Outcome::kHanded;
    std::error_code counted;
    const std::uintmax_t links = fs::hard_link_count(pending, counted);
    fs::remove(pending, ec);
    return !counted && links >= 2 ? Outcome::kHanded : Outcome::kNotHanded;
}

} // namespace handover
