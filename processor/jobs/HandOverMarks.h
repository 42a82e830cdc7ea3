// A job's hand-over kept on the disk beside its job file, so that a processor that dies after handing a job's page
// on and before removing the job file never hands the page on again, and one that dies before the hand-over never
// loses the job. The mark is an invisible file in the job's folder, written through the atomic writer: "pending"
// with the page's complete file under its temporary name and its prints just before that file takes its final
// name, "made" with its prints once an output of another kind is made, "handed" once the output is made and
// counted. At start the marks a run left are read: a job handed on is
// finished without being drawn again, one that was not is drawn again.
#pragma once

#include "processor/JobPageView.h"

#include <filesystem>
#include <optional>
#include <string>

namespace handover {

// The mark of a job file: in the job's folder, a dot, the job's name and ".handover" (the job lister passes over
// invisible items).
std::filesystem::path MarkPathFor(const std::filesystem::path& jobFile);
bool IsMarkName(const std::string& name);
// A mark the atomic writer had not finished when a run ended (its temporary file).
bool IsUnfinishedMarkName(const std::string& name);
// The job file whose mark this is.
std::filesystem::path JobFileOfMark(const std::filesystem::path& mark);

// The page's file lies complete under its temporary name and is about to take its final one, after which its
// prints are counted. False when the mark could not be written: the page must not be handed on then.
bool MarkPending(const std::filesystem::path& jobFile, const std::filesystem::path& pendingFile,
                 const tHandOverCount& count);
// An output without a pending file (print to file, a set, the system printer) is made; its prints are counted next.
bool MarkMade(const std::filesystem::path& jobFile, const tHandOverCount& count);
// The job's output is made and counted.
bool MarkHanded(const std::filesystem::path& jobFile);
void ClearMark(const std::filesystem::path& jobFile);

enum class Outcome { kNoMark, kHanded, kNotHanded };
struct Resolution {
    Outcome outcome = Outcome::kNoMark;
    // The prints of a page that was handed on but whose count the run may not have made: the page took its final
    // name only just before the count, so a run that ended in between never counted it.
    std::optional<tHandOverCount> uncounted;
};
// What a run that ended left of the job's hand-over. A pending file is handed on when it is gone (it took its final
// name) or has a second link (its final name was made, the temporary one not yet dropped; that link is dropped
// now); a pending file with one link never reached the print center and is deleted. The mark itself stays.
Resolution ResolveMark(const std::filesystem::path& jobFile);

} // namespace handover
