// The print center's settings, kept in the user's defaults: the class operations read them anew at every use (from
// any thread), and an object of the class is the controller of the preferences sheet, which writes a setting the
// moment its control is clicked. The sheet's controls are plain values here; the window that shows them binds its
// controls to them and calls the actions.
#pragma once

#include "platform/carbon/MacTypes.h"

#include <optional>
#include <string>

// Values of the settings
enum : short { kKeepJobs = 0, kDeleteOnPrint = 1, kDeleteOnExit = 2 };
enum : short { kOnePerPrinter = 0, kOneAtATime = 1 };
enum : short { kThreadLockUse = 0, kUseThreadLockDontUse = 1 };

// What the sheet asks of the application.
class PreferencesApplication {
public:
    virtual ~PreferencesApplication() = default;
    virtual void spoolFolderChanged() = 0;
    virtual void deleteItemsInJobsPrintedFolder(int mode) = 0;
};

class Preferences {
public:
    // Reading (class operations)
    static std::string getSpoolFolder();
    static short getDeleteJobMode();
    static short getSpoolJobMode();
    static bool supportDualBuffers();
    static short getDoLockThread1();
    static long getEnableNSLog();
    static bool getDoNotUseDnpSettings();
    // How long a driver waits for a device at most, in seconds ("deviceTimeOut", 120 by default; at least 1):
    // a transfer or a wait for the printer that takes longer ends the job as not printed.
    static double getDeviceTimeOut();
    // The largest compressed (JPEG) page a job may state, in bytes ("maxCompressedImageSize"; when unset or not
    // positive, kDefaultMaxCompressedImageSize). A larger job is not valid: its buffer would be held for nothing.
    static UInt64 getMaxCompressedImageSize();
    // The raw page of the largest print of the largest printer (12 x 18 inches at 300 dpi, 58 MB) with room to
    // spare: no JPEG of a page that prints is larger.
    static constexpr UInt64 kDefaultMaxCompressedImageSize = 64ull * 1048576;
    // How long a job file that can never be complete (its header length is wrong, or it states more image than it
    // holds) may stay unchanged in the inbox before it goes to "Jobs Not Valid", in seconds
    // ("incompleteJobTimeOut", 60 by default; a file still being written changes, and is never moved).
    static double getIncompleteJobTimeOut();
    // Keys read by their own readers, through the same store.
    static bool boolForKey(const std::string& key);
    static long integerForKey(const std::string& key);
    static std::optional<std::string> stringForKey(const std::string& key);

    // The sheet
    explicit Preferences(PreferencesApplication* application);

    // The sheet's controls: the values its window shows and the operator sets.
    struct Controls {
        std::string spoolFolder;
        int deleteJobTag = 0;  // 0 kKeepJobs, 1 kDeleteOnPrint, 2 kDeleteOnExit
        int spoolJobTag = 0;   // 0 kOnePerPrinter, 1 kOneAtATime
        int dualBufferTag = 0; // 0 one buffer, 1 dual buffers
        int lockThreadTag = 0; // 0 kThreadLockUse, 1 kUseThreadLockDontUse
        int enableNSLogState = 0;
        bool sheetShown = false;
    };
    Controls& controls() { return fControls; }

    // Actions
    void openPreferences();
    void closeButtonHit(int tag);
    void sheetDidEnd(int returnCode);
    void deleteJobButtonHit();
    void spoolJobButtonHit();
    void dualBufferButtonHit();
    void doLockThread1ButtonHit();
    void enableNSLogButtonHit();
    void deleteAllJobsButtonHit();
    // Lets the operator choose the spool folder in an open panel on the sheet.
    void setHit();
    // The end of the folder choice: with OK (return code 1) the path is shown, stored and set up.
    void openPanelDidEnd(int returnCode, const std::string& path);
    // The open panel's prompt for the folder shown or the item selected: Choose "<last component>".
    static std::string promptForPath(const std::string& path);

private:
    PreferencesApplication* fApplication;
    Controls fControls;
};
