#include "platform/discs/DiscBurning.h"

#include <libburn/libburn.h>
#include <libisofs/libisofs.h>

// libburn declares itself inside a namespace of its own for C++.
using namespace burn;

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace discs {

namespace {

void setWhy(std::string* why, const std::string& text) {
    if (why != nullptr)
        *why = text;
}

// Both libraries for the length of one burn.
struct Libraries {
    Libraries() {
        isoReady = iso_init() >= 0;
        burnReady = burn_initialize() == 1;
        if (burnReady) {
            // The libraries' own messages stay in their queues; the outcome says what went wrong.
            burn_msgs_set_severities(const_cast<char*>("NEVER"), const_cast<char*>("NEVER"),
                                     const_cast<char*>("Nelv-DataBurn: "));
        }
    }
    ~Libraries() {
        if (burnReady)
            burn_finish();
        if (isoReady)
            iso_finish();
    }
    Libraries(const Libraries&) = delete;
    Libraries& operator=(const Libraries&) = delete;
    bool isoReady = false;
    bool burnReady = false;
};

// The grabbed drive, released (without ejecting) and its information freed at the end.
struct GrabbedDrive {
    ~GrabbedDrive() {
        if (info != nullptr) {
            burn_drive_release(info[0].drive, 0);
            burn_drive_info_free(info);
        }
    }
    burn_drive* drive() const { return info != nullptr ? info[0].drive : nullptr; }
    burn_drive_info* info = nullptr;
};

// The first drive a scan finds, by its address; empty when none.
std::string firstDrive() {
    burn_drive_info* found = nullptr;
    unsigned int count = 0;
    if (burn_drive_scan(&found, &count) != 1 || count == 0) {
        if (found != nullptr)
            burn_drive_info_free(found);
        return {};
    }
    char address[BURN_DRIVE_ADR_LEN] = {};
    const bool named = burn_drive_get_adr(&found[0], address) > 0;
    for (unsigned int i = 0; i < count; ++i)
        burn_drive_info_forget(&found[i], 0);
    burn_drive_info_free(found);
    return named ? std::string(address) : std::string();
}

} // namespace

BurnOutcome BurnFolder(const std::filesystem::path& folder, const std::string& volumeName, const std::string& drive,
                       const std::function<void(int percent)>& progress, std::string* why) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        setWhy(why, "no folder " + folder.string());
        return BurnOutcome::kFailed;
    }
    Libraries libraries;
    if (!libraries.isoReady || !libraries.burnReady) {
        setWhy(why, "libisofs or libburn did not start");
        return BurnOutcome::kFailed;
    }

    // The drive first: without one there is nothing to make the image for.
    std::string address = drive.empty() ? firstDrive() : drive;
    if (address.empty()) {
        setWhy(why, "no CD writer was found");
        return BurnOutcome::kNoDrive;
    }
    // A file standing in for a disc counts as written once it holds anything: libburn would overwrite it as it
    // overwrites rewritable media.
    if (address.rfind("stdio:", 0) == 0) {
        const std::filesystem::path file = address.substr(6);
        if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > 0) {
            setWhy(why, "the disc is not blank");
            return BurnOutcome::kNotBlank;
        }
    }
    GrabbedDrive grabbed;
    std::vector<char> addressText(address.begin(), address.end());
    addressText.push_back(0);
    if (burn_drive_scan_and_grab(&grabbed.info, addressText.data(), 1) != 1 || grabbed.drive() == nullptr) {
        grabbed.info = nullptr;
        setWhy(why, "no CD writer at " + address);
        return BurnOutcome::kNoDrive;
    }
    burn_drive* writer = grabbed.drive();
    // The disc's state settles once the drive has looked at it.
    enum burn_disc_status status = burn_disc_get_status(writer);
    for (int i = 0; i < 100 && status == BURN_DISC_UNREADY; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        status = burn_disc_get_status(writer);
    }
    if (status == BURN_DISC_EMPTY) {
        setWhy(why, "the drive holds no disc");
        return BurnOutcome::kNoDisc;
    }
    if (status != BURN_DISC_BLANK) {
        setWhy(why, "the disc is not blank");
        return BurnOutcome::kNotBlank;
    }

    // The image: the folder's tree with Joliet names for Windows and Rock Ridge names for everyone else.
    IsoImage* image = nullptr;
    if (iso_image_new(volumeName.c_str(), &image) < 0) {
        setWhy(why, "the disc image could not be made");
        return BurnOutcome::kFailed;
    }
    std::unique_ptr<IsoImage, void (*)(IsoImage*)> imageOwner(image, iso_image_unref);
    if (const int added = iso_tree_add_dir_rec(image, iso_image_get_root(image), folder.c_str()); added < 0) {
        setWhy(why, std::string("the folder could not be read: ") + iso_error_to_msg(added));
        return BurnOutcome::kFailed;
    }
    IsoWriteOpts* options = nullptr;
    if (iso_write_opts_new(&options, 1) < 0) {
        setWhy(why, "the disc image could not be made");
        return BurnOutcome::kFailed;
    }
    std::unique_ptr<IsoWriteOpts, void (*)(IsoWriteOpts*)> optionsOwner(options, iso_write_opts_free);
    iso_write_opts_set_joliet(options, 1);
    iso_write_opts_set_rockridge(options, 1);
    ::burn_source* imageSource = nullptr;
    if (const int made = iso_image_create_burn_source(image, options, &imageSource);
        made < 0 || imageSource == nullptr) {
        setWhy(why, std::string("the disc image could not be made: ") + iso_error_to_msg(made));
        return BurnOutcome::kFailed;
    }
    // The same C structure, which each library's header declares in its own C++ scope.
    auto* source = reinterpret_cast<burn::burn_source*>(imageSource);
    std::unique_ptr<burn::burn_source, void (*)(burn::burn_source*)> sourceOwner(source, burn_source_free);

    // One session of one data track.
    std::unique_ptr<burn_disc, void (*)(burn_disc*)> disc(burn_disc_create(), burn_disc_free);
    std::unique_ptr<burn_session, void (*)(burn_session*)> session(burn_session_create(), burn_session_free);
    std::unique_ptr<burn_track, void (*)(burn_track*)> track(burn_track_create(), burn_track_free);
    burn_disc_add_session(disc.get(), session.get(), BURN_POS_END);
    burn_track_define_data(track.get(), 0, 0, 1, BURN_MODE1);
    if (burn_track_set_source(track.get(), source) != BURN_SOURCE_OK) {
        setWhy(why, "the disc image could not be given to the drive");
        return BurnOutcome::kFailed;
    }
    burn_session_add_track(session.get(), track.get(), BURN_POS_END);
    std::unique_ptr<burn_write_opts, void (*)(burn_write_opts*)> write(burn_write_opts_new(writer),
                                                                       burn_write_opts_free);
    burn_write_opts_set_perform_opc(write.get(), 0);
    burn_write_opts_set_multi(write.get(), 0);
    burn_write_opts_set_underrun_proof(write.get(), 1);
    char reasons[BURN_REASONS_LEN] = {};
    if (burn_write_opts_auto_write_type(write.get(), disc.get(), reasons, 0) == BURN_WRITE_NONE) {
        setWhy(why, std::string("the drive cannot write this disc: ") + reasons);
        return BurnOutcome::kFailed;
    }

    burn_disc_write(write.get(), disc.get());
    // The write runs in libburn's own thread: it is watched until the drive is idle again.
    burn_progress state{};
    int reported = -1;
    while (burn_drive_get_status(writer, &state) == BURN_DRIVE_SPAWNING)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    while (burn_drive_get_status(writer, &state) != BURN_DRIVE_IDLE) {
        if (state.sectors > 0 && progress) {
            const int percent = int(std::min(100LL, 100LL * state.sector / state.sectors));
            if (percent != reported)
                progress(reported = percent);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (burn_drive_wrote_well(writer) != 1) {
        setWhy(why, "the write failed");
        return BurnOutcome::kFailed;
    }
    if (progress && reported != 100)
        progress(100);
    return BurnOutcome::kBurned;
}

} // namespace discs
