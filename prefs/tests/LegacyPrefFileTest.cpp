// Preference files of earlier versions: fixtures built byte by byte (big-endian where the file converts a record,
// as they lay in memory on the Intel writers where it does not), read from a resource fork in an AppleDouble
// sidecar and from a bare resource-fork file; the version check and its alerts; the writer read back; the copy of
// another preference file behind the settings gate.
#include "prefs/LegacyPrefFile.h"
#include "cmake/TestPaths.h"
#include "foundation/testsupport/RecordedEmptyHookReads.h"
#include "prefs/BackupWindowPrefs.h"
#include "prefs/OperatorPassword.h"
#include "prefs/OverlayFolderPrefs.h"
#include "prefs/PrefValueStore.h"
#include "prefs/PreferenceDocument.h"
#include "prefs/SettingsRecords.h"
#include "prefs/tests/PrefsTestSupport.h"

#include "platform/carbon/Menus.h"
#include "platform/files/AppleDouble.h"
#include "platform/files/ResourceHandles.h"
#include "platform/macapp/CClassRegistration_AC.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TApplication.h"
#include "platform/secrets/PasswordHash.h"
#include "prefs/CDWritePrefs.h"
#include "prefs/DatabasePrefs.h"
#include "prefs/PrintToFilePrefs.h"
#include "prefs/ResourceRecords.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace prefstest;
using Bytes = std::vector<UInt8>;

// Writes the high byte first: 700 is 0x02BC and is stored as 02 BC. There is no range check, so
// both bytes must already exist in the buffer.
void be16(Bytes& b, size_t at, UInt16 v) {
    b[at] = UInt8(v >> 8);
    b[at + 1] = UInt8(v);
}
// Stores a Pascal string in place: the length at the offset, then the characters. The buffer must
// already be large enough, since nothing here makes it grow.
void pascalAt(Bytes& b, size_t at, const std::string& text) {
    b[at] = UInt8(text.size());
    std::memcpy(b.data() + at + 1, text.data(), text.size());
}

// The record is 38 bytes long and zero except for the version, a big-endian word at 32. Version 16
// therefore appears as 10 hexadecimal in byte 33.
Bytes versionRecord(SInt16 version) {
    Bytes b(38, 0);
    be16(b, 32, UInt16(version));
    return b;
}

// A canvas as the file keeps it: the tone at 34 and the resolution at 98 big-endian, names as they are.
Bytes storedCanvas(const std::string& name, UInt16 tone, UInt16 resolution, const std::string& templateName) {
    Bytes b(178, 0);
    b[0] = 1; // in use
    pascalAt(b, 2, name);
    be16(b, 34, tone);
    b[37] = 1;
    be16(b, 72, 2); // print mode
    be16(b, 98, resolution);
    pascalAt(b, 112, templateName);
    b[176] = 1; // repeat
    return b;
}

// Shared ground for the old-file tests: it builds resource files in the test tree, reads them the
// way the application does, and counts refusals in fRefused. The hooks that tests install are
// global, so TearDown empties them.
class LegacyFile : public PrefsTest {
protected:
    void SetUp() override {
        PrefsTest::SetUp();
        SetResourcesFolders({fs::path(NELV_TEST_DATA_DIR), fs::path(NELV_SOURCE_DIR) / "resources/Nelv-X",
                             fs::path(NELV_SOURCE_DIR) / "resources/common"});
        // A refused file would otherwise end the application; the handler only counts, which lets
        // the test go on and check the outcome.
        SetPrefFileRefusedHandler([this] { ++fRefused; });
        // The password and the version are globals that an earlier test may have changed. Each
        // test starts without a password and with the current version.
        gPassword[0] = 0;
        gPrefStruct.version = kCurrentPrefVersion;
    }
    void TearDown() override {
        // The document goes first, while the hooks and the test tree it may rely on are still
        // there; the base class cleans up last.
        DisposePreferenceDocument();
        SetPrefFileRefusedHandler({});
        SetSettingsReplaceGate({});
        SetPreferenceFileChooser({});
        SetStationPreferencesFolder({});
        PrefsTest::TearDown();
    }

    // Only names a file; it need not exist. The name is converted to a Pascal string, whose single
    // length byte limits it to 255 characters.
    FSSpec specIn(const fs::path& folder, const std::string& name) {
        FSSpec f = folderSpec(folder);
        FSSpec spec;
        Str255 p;
        p[0] = UInt8(name.size());
        std::memcpy(p + 1, name.data(), name.size());
        FSMakeFSSpec(f.vRefNum, f.parID, p, &spec);
        return spec;
    }

    // A file whose resource fork (in its sidecar) holds the 'Pref' resources given.
    FSSpec makeFile(const std::string& name, const std::map<SInt16, Bytes>& resources,
                    OSType creator = FOUR_CHAR_CODE("HVKz")) {
        FSSpec spec = specIn(tree(), name);
        FSpCreateResFile(&spec, creator, kPreferenceFileType, 0);
        // SaveStruct takes no file argument and writes to the current resource file, the one just
        // opened. The former current file is put back once this one is closed.
        SInt16 saved = CurResFile();
        SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
        EXPECT_NE(file, -1);
        for (const auto& [id, bytes] : resources)
            SaveStruct(bytes.data(), id, reinterpret_cast<ConstStr255Param>("\0"), long(bytes.size()), kPrefResType);
        CloseResFile(file);
        UseResFile(saved);
        return spec;
    }

    // The same fork saved as a file of its own, as it comes off a Mac without its sidecar.
    FSSpec bareCopy(const FSSpec& withSidecar, const std::string& name) {
        // Takes the resource fork out of the AppleDouble sidecar and writes it as the ordinary
        // content of a new file. The reader then meets the same records without a sidecar beside
        // them.
        Bytes fork = files::ReadSidecar(
                         tree() / std::string(reinterpret_cast<const char*>(withSidecar.name + 1), withSidecar.name[0]))
                         .resourceFork;
        EXPECT_FALSE(fork.empty());
        std::ofstream(tree() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(fork.data()), std::streamsize(fork.size()));
        return specIn(tree(), name);
    }

    // Opens the file and reads it as the preference document does.
    SInt16 readWhole(const FSSpec& spec, SInt16* version = nullptr) {
        // The number returned belongs to a file that has been closed again, so it says only that
        // opening worked. The version is handed out on request, as it stands after reading.
        SInt16 saved = CurResFile();
        SInt16 file = OpenLegacyPrefFile(&spec);
        EXPECT_NE(file, -1);
        TNelv1000Preferences preferences;
        // With no stream to read from, the preferences take their records from the current
        // resource file, which OpenLegacyPrefFile has just set.
        preferences.ReadFrom(nullptr);
        if (version)
            *version = preferences.GetFileVersion();
        CloseResFile(file);
        UseResFile(saved);
        return file;
    }

    int fRefused = 0;
};

// A complete set of records from version 16, the one the version check reads without copy or
// alert. Other tests start from this map, then remove or replace single records.
std::map<SInt16, Bytes> olderVersionFile() {
    std::map<SInt16, Bytes> r;
    r[kVersionResourceID] = versionRecord(16);
    Bytes resize(4, 0);
    be16(resize, 0, 3);
    be16(resize, 2, 700);
    r[5000] = resize;
    // Two one-byte fields, the speed choice and the spare byte. They are not exchanged on reading,
    // so 0x34 must arrive in the first.
    r[5008] = {0x34, 0x12}; // as it lay in memory
    Bytes general(738, 0);
    // The printer type, the canvas size and the lamination are big-endian words at 4, 6 and 8,
    // directly before the use-printer bytes that start at 10.
    be16(general, 4, 29);
    be16(general, 6, 3);
    be16(general, 8, 1);
    // The use-printer bytes stand exchanged in pairs: flags 0 and 3 on.
    general[11] = 1;
    // Flag n lies at 10 + n with the lowest bit of n inverted, so flag 0 is found at 11 and flag 3
    // at 12.
    general[12] = 1;
    // Each backup flag takes a word of its own, flag n at 214 + 2n. The 2 in the third one tests
    // that a value other than 1 does not count as ticked.
    be16(general, 214, 1); // backup flags 0 to 3: 1, 0, 2, 1 (only a 1 ticks a box)
    be16(general, 216, 0);
    be16(general, 218, 2);
    be16(general, 220, 1);
    r[kGeneralSettingsResourceID] = general;
    Bytes password(287, 0);
    // The record's flag is byte 0, the clear-text password follows from 1 as a Pascal string, and
    // the first lock is byte 257.
    password[0] = 1;
    pascalAt(password, 1, "secret");
    password[257] = 1;
    r[kPasswordResourceID] = password;
    r[1000] = storedCanvas("Portrait", 1, 300, "1-8x10 template");
    Bytes sepia(140, 0);
    // Only the words at the start of this record are big-endian. -5 is stored as FF FB, while the
    // bytes from 12 on are taken over unchanged.
    be16(sepia, 0, UInt16(-5)); // red, converted
    be16(sepia, 10, 2);         // gamma, converted
    sepia[12] = 0x01;           // the rest as it lay in memory
    sepia[13] = 0x02;
    r[5051] = sepia;
    return r;
}

TEST_F(LegacyFile, AnOlderVersionsFileConvertsFromASidecarAndFromABareResourceFork) {
    FSSpec sidecar = makeFile("NELV-X v13 Prefs", olderVersionFile());
    FSSpec bare = bareCopy(sidecar, "bare fork");
    for (const FSSpec* spec : {&sidecar, &bare}) {
        SCOPED_TRACE(spec == &sidecar ? "sidecar" : "bare resource fork");
        // The globals get values the file does not contain, and do so again for the second pass. A
        // value that was never read would therefore be noticed in either form of the file.
        std::memset(gUsePrinter, 7, sizeof gUsePrinter);
        getBackupWindowPrefs()->flags[1] = 3;
        gPassword[0] = 0;
        SInt16 version = 0;
        readWhole(*spec, &version);
        EXPECT_EQ(fRefused, 0);
        // The file says 16, but once it has been read both the preferences object and the global
        // record carry the current version.
        EXPECT_EQ(version, kCurrentPrefVersion);
        EXPECT_EQ(gPrefStruct.version, kCurrentPrefVersion);

        EXPECT_EQ(getMyResizePrefs()->fields[0], 3);
        EXPECT_EQ(getMyResizePrefs()->fields[1], 700);
        EXPECT_EQ(getMyGeneralPrefs()->speedChoice, 0x34);
        EXPECT_EQ(getMyGeneralPrefs()->spare, 0x12);
        EXPECT_EQ(getMyPrinterType(), 29);
        EXPECT_EQ(getMyCanvasSize(), 3);
        EXPECT_EQ(gSonyLamination, 1);
        EXPECT_EQ(gUsePrinter[0], 1);
        EXPECT_EQ(gUsePrinter[1], 0);
        EXPECT_EQ(gUsePrinter[2], 0);
        EXPECT_EQ(gUsePrinter[3], 1);
        EXPECT_EQ(gUsePrinter[99], 0);
        EXPECT_EQ(getBackupWindowPrefs()->flags[0], 1);
        EXPECT_EQ(getBackupWindowPrefs()->flags[1], 0);
        EXPECT_EQ(getBackupWindowPrefs()->flags[2], 0) << "a stored 2 is read as 0";
        EXPECT_EQ(getBackupWindowPrefs()->flags[3], 1);
        EXPECT_EQ(getMySepiatonePrefs()->tone.red, -5);
        EXPECT_EQ(getMySepiatonePrefs()->tone.gamma, 2);
        EXPECT_EQ(getMySepiatonePrefs()->reserved[0], 0x01);
        EXPECT_EQ(getMySepiatonePrefs()->reserved[1], 0x02);

        // Resource 1000 is the first canvas slot of printer kind 1. Tone, print mode and
        // resolution must come out turned to memory order, the name unchanged.
        const tNewCanvasSizesVersion14& c = getThePrinterCanvas(1)[0];
        EXPECT_EQ(c.inUse, 1);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.name + 1), c.name[0]), "Portrait");
        EXPECT_EQ(c.tone, 1);
        EXPECT_EQ(c.printMode, 2);
        EXPECT_EQ(c.resolution, 300);
        EXPECT_EQ(c.repeat, 1);

        // The clear-text password of the old file is kept only as its hash, in the settings and in the record.
        std::string stored(reinterpret_cast<const char*>(gPassword + 1), gPassword[0]);
        EXPECT_TRUE(cocoa::IsPasswordHash(stored));
        // The file holds "secret" in small letters, yet "SECRET" is accepted, so the hash check
        // does not depend on letter case.
        EXPECT_TRUE(cocoa::VerifyPassword(stored, "SECRET"));
        // The same hash must also have reached the stored settings, or the password would be lost
        // with the old file.
        std::optional<cocoa::PlistValue> key = ReadFromMyUserDefaults(kOperatorPasswordKey);
        ASSERT_TRUE(key && key->isString());
        EXPECT_EQ(key->string(), stored);
        // The record in memory must hold the hash as well, since the clear text from the file was
        // first meant for this very field.
        std::string field(reinterpret_cast<const char*>(gPasswordStruct.password + 1), gPasswordStruct.password[0]);
        EXPECT_EQ(field, stored);
        EXPECT_EQ(field.find("secret"), std::string::npos);
        EXPECT_EQ(gPasswordStruct.flag, 1);
        EXPECT_EQ(gPasswordStruct.locks[0], 1);
    }
}

TEST_F(LegacyFile, WithoutTheGeneralSettingsRecordKindCanvasLaminationAndFlagsAreZero) {
    auto resources = olderVersionFile();
    resources.erase(kGeneralSettingsResourceID);
    FSSpec spec = makeFile("no general", resources);
    // The flags are set before reading, because zeros already in place would pass the test without
    // the reader having cleared anything.
    std::memset(gUsePrinter, 1, sizeof gUsePrinter);
    getBackupWindowPrefs()->flags[2] = 1;
    readWhole(spec);
    EXPECT_EQ(getMyPrinterType(), 0);
    EXPECT_EQ(getMyCanvasSize(), 0);
    EXPECT_EQ(gSonyLamination, 0);
    EXPECT_EQ(gUsePrinter[5], 0);
    EXPECT_EQ(getBackupWindowPrefs()->flags[2], 0);
}

TEST_F(LegacyFile, ThePrintingRecordIsTurnedAndValidatedAsItIsRead) {
    struct Case {
        UInt16 editable, remove, remove_delete;
        SInt16 editableAfter, deleteAfter;
    };
    // An editable-text value of 5 is no yes or no and becomes 0. In the second row the word at 18
    // is 0 while the word at 8 is 1, and deletePrinted must come out as 0.
    const Case cases[] = {{5, 1, 1, 0, 1}, {1, 0, 1, 1, 0}, {1, 1, 1, 1, 1}};
    int n = 0;
    for (const Case& c : cases) {
        auto resources = olderVersionFile();
        Bytes printing(152, 0);
        be16(printing, 0, 1);  // unmark printed
        // Words are two bytes wide, so the ninth starts at 16.
        be16(printing, 16, 5); // the ninth word
        be16(printing, 8, c.remove_delete);
        be16(printing, 18, c.remove);
        be16(printing, 20, c.editable);
        be16(printing, 22, 1);
        printing[24] = 0x5A; // the reserved bytes as they lie
        resources[5003] = printing;
        // The record is cleared for each case, so the values checked below cannot come from the
        // case before.
        std::memset(getMyPrintingPrefs(), 0, sizeof(tPrintingPrefs));
        readWhole(makeFile("printing " + std::to_string(n++), resources));
        const tPrintingPrefs& r = *getMyPrintingPrefs();
        EXPECT_EQ(r.unmarkPrinted, 1);
        EXPECT_EQ(r.printingValue9, 5);
        EXPECT_EQ(r.checkFileOverlays, 1);
        EXPECT_EQ(r.checkEditableText, c.editableAfter) << c.editable;
        EXPECT_EQ(r.deletePrinted, c.deleteAfter) << c.remove;
        EXPECT_EQ(r.reserved[0], 0x5A);
    }
}

TEST_F(LegacyFile, TheVersionCheck) {
    fs::create_directories(tree() / "station prefs");
    // Sends the copy made by the version check into a folder of the test tree, where the test can
    // look for it and delete it.
    SetStationPreferencesFolder([this](FSSpec* folder) {
        *folder = folderSpec(tree() / "station prefs");
        return true;
    });
    ASSERT_TRUE(MakePreferenceDocument());
    // The copy carries the name of the regular preference file, not that of the file being read,
    // which is called "versioned 0", "versioned 1" and so on.
    const fs::path copy = tree() / "station prefs" / "Nelv Preferences" / "NELV-X v13 Prefs";
    // Each row gives the version and its three effects: whether a copy is made, which alerts
    // appear, and whether the file is refused. A version of 13 shows that the copy is made even
    // when the file is then turned down.
    struct Case {
        const char* what;
        std::optional<SInt16> version; // none: no version record
        bool copied;
        std::vector<SInt16> alerts;
        bool refused;
    } cases[] = {
        {"no version record: read as the current version", std::nullopt, false, {}, false},
        {"17", 17, false, {}, false},
        {"16: read without a copy", 16, false, {}, false},
        {"15: a copy, then read", 15, true, {}, false},
        {"13: a copy, then the too-old alert, and the application ends", 13, true, {kPrefFileTooOldAlert}, true},
        {"18: the too-new alert, and the application ends", 18, false, {kPrefFileTooNewAlert}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // An existing copy is left alone by the version check, so the one from the case before has
        // to go first; otherwise it would count as newly made.
        fs::remove_all(copy.parent_path());
        fAlerts->clear();
        fRefused = 0;
        std::map<SInt16, Bytes> resources;
        Bytes resize(4, 0);
        be16(resize, 2, 42);
        resources[5000] = resize;
        if (c.version)
            resources[kVersionResourceID] = versionRecord(*c.version);
        // The 0 tells the two outcomes apart: a file that is read brings 42, a refused one must
        // leave the 0 untouched.
        getMyResizePrefs()->fields[1] = 0;
        readWhole(makeFile("versioned " + std::to_string(n++), resources));
        EXPECT_EQ(fs::exists(copy), c.copied);
        EXPECT_EQ(fAlerts->alertIDs(), c.alerts);
        EXPECT_EQ(fRefused, c.refused ? 1 : 0);
        EXPECT_EQ(getMyResizePrefs()->fields[1], c.refused ? 0 : 42);
        if (!c.refused) {
            EXPECT_EQ(gPrefStruct.version, kCurrentPrefVersion);
        }
        // Starts the next case from the current version, whatever a refused file left in the
        // global record.
        gPrefStruct.version = kCurrentPrefVersion;
    }
}

TEST_F(LegacyFile, WrittenAndReadBackTheRecordsAndCanvasesStayAsTheyWere) {
    getMyResizePrefs()->fields[0] = 12;
    getMyResizePrefs()->fields[1] = -3;
    UInt8* logBytes = reinterpret_cast<UInt8*>(getMyLogFilePrefs());
    // A pattern that differs from byte to byte, wrapping at 256, reveals shifted or exchanged
    // bytes. Byte 100 becomes 700 modulo 256, which is 188, and is compared again after reading.
    for (size_t i = 0; i < sizeof(tLogFilePrefs); ++i)
        logBytes[i] = UInt8(i * 7);
    setMyPrinterType(33);
    setMyCanvasSize(4);
    std::memset(gUsePrinter, 0, sizeof gUsePrinter);
    gUsePrinter[4] = 1;
    getBackupWindowPrefs()->flags[3] = 1;
    getBackupWindowPrefs()->flags[4] = 1; // never written
    // The kinds listed here have their canvas lists filled with values derived from kind and slot,
    // so a list that came back under the wrong kind would be recognised by its name and
    // resolution.
    for (tPrinterType kind : {1, 33, 37, 38, 39, 41}) {
        tNewCanvasSizesVersion14* list = getThePrinterCanvas(kind);
        ASSERT_NE(list, nullptr) << kind;
        for (int slot = 0; slot < kCanvasesPerPrinter; ++slot) {
            initializeCanvasStruct(&list[slot]);
            setPascal(list[slot].name, "K" + std::to_string(kind) + " S" + std::to_string(slot + 1), 31);
            // The first slot gets tone 1 for the byte-order check on the stored record. The others
            // get 100 plus their index, so the tenth slot has 109.
            list[slot].tone = SInt16(slot == 0 ? 1 : 100 + slot);
            list[slot].resolution = SInt16(200 + kind);
            setPascal(list[slot].templateFile.name, "template " + std::to_string(kind), 63);
        }
        // Marks the list as having changes to write. WritePrefs must clear the mark, which is
        // checked for kind 1.
        gCanvasChanged[kind] = 1;
    }
    ASSERT_TRUE(SetOperatorPasswordFromClearText(reinterpret_cast<ConstStr255Param>("\x04open"), false));
    // The clear text was turned into a hash when it was set, so the hash is kept here to compare
    // with the password record in the file.
    std::string hash(reinterpret_cast<const char*>(gPassword + 1), gPassword[0]);

    FSSpec spec = makeFile("written", {});
    SInt16 saved = CurResFile();
    // WritePrefs writes to the current resource file. This empty file has just become that one, so
    // everything found in it later was put there by the call.
    SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_NE(file, -1);
    WritePrefs();
    EXPECT_EQ(gCanvasChanged[1], 0);
    // The stored canvas is big-endian: the tone 1 as 00 01.
    UInt8 canvas[178];
    // ReadStruct returns 0 on success. The bytes are taken straight from the file, without the
    // conversion the canvas reader would apply.
    ASSERT_EQ(ReadStruct(canvas, sizeof canvas, kPrefResType, 1000), 0);
    EXPECT_EQ(canvas[34], 0x00);
    EXPECT_EQ(canvas[35], 0x01);
    UInt8 general[738];
    ASSERT_EQ(ReadStruct(general, sizeof general, kPrefResType, kGeneralSettingsResourceID), 0);
    EXPECT_EQ(general[4], 0);
    EXPECT_EQ(general[5], 33);
    // The writer must exchange the pairs just as the reader expects them: flag 4 belongs at 14 by
    // its number and is stored at 15.
    EXPECT_EQ(general[15], 1); // flag 4, exchanged with flag 5 in its pair
    EXPECT_EQ(general[14], 0);
    // Samples from the start, the middle and the end of the record, outside the values set above,
    // must have been written as zeros.
    for (size_t at : {size_t(0), size_t(110), size_t(226), size_t(737)})
        EXPECT_EQ(general[at], 0) << at;
    // Flag 3 is the word at 220. Joining its two bytes tests the value without fixing which of
    // them holds the 1.
    EXPECT_EQ(general[220] | general[221], 1); // backup flag 3
    EXPECT_EQ(general[222] | general[223], 0); // flags 4 and 5 are written as 0
    UInt8 password[287];
    ASSERT_EQ(ReadStruct(password, sizeof password, kPrefResType, kPasswordResourceID), 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(password + 2), password[1]), hash);
    CloseResFile(file);
    UseResFile(saved);

    // Values in memory are wiped before reading back, so the ones found afterwards must have come
    // through the file.
    getMyResizePrefs()->fields[0] = 0;
    std::memset(logBytes, 0, sizeof(tLogFilePrefs));
    for (tPrinterType kind : {1, 33, 37, 38, 39, 41})
        for (int slot = 0; slot < kCanvasesPerPrinter; ++slot)
            getThePrinterCanvas(kind)[slot].tone = 0;
    readWhole(spec);
    EXPECT_EQ(getMyResizePrefs()->fields[0], 12);
    EXPECT_EQ(getMyResizePrefs()->fields[1], -3);
    EXPECT_EQ(logBytes[100], UInt8(700));
    EXPECT_EQ(getMyPrinterType(), 33);
    EXPECT_EQ(getBackupWindowPrefs()->flags[3], 1);
    EXPECT_EQ(getBackupWindowPrefs()->flags[4], 0);
    // Kinds 37 to 41 come back too (the whole-file reader reads the resources their writer stores).
    for (tPrinterType kind : {1, 33, 37, 38, 39, 41}) {
        SCOPED_TRACE(kind);
        // Index 9 is the tenth slot, so its name ends in S10 and its tone is 109. Testing a later
        // slot shows that the list was read past its first entry.
        const tNewCanvasSizesVersion14& c = getThePrinterCanvas(kind)[9];
        EXPECT_EQ(c.tone, 109);
        EXPECT_EQ(c.resolution, 200 + kind);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(c.name + 1), c.name[0]),
                  "K" + std::to_string(kind) + " S10");
    }
}

// Adds a current preference file and a second one to copy from, whose resize record holds 77.
// Whether the copy took place is judged by looking for that value in the current file itself, not
// in memory.
class LoadOtherFile : public LegacyFile {
protected:
    void SetUp() override {
        LegacyFile::SetUp();
        // The document must exist first, because its open file is the target of the copy. A
        // failing ASSERT here ends the set-up.
        ASSERT_TRUE(MakePreferenceDocument());
        Bytes resize(4, 0);
        be16(resize, 0, 77);
        fOther = makeFile("other", {{5000, resize}});
        SetPreferenceFileChooser([this](FSSpec* chosen) {
            // Counting the questions lets a test prove that a refusing gate stops the command
            // before the operator has to choose a file.
            ++fAsked;
            *chosen = fOther;
            return true;
        });
    }
    bool currentFileHoldsTheResize() {
        SInt16 saved = CurResFile();
        // ReadStruct looks in the current resource file, so the preference file is made current
        // for the reading and the former one restored afterwards. The value 77 is in the low byte
        // of a big-endian word, hence index 1. A missing record counts as not held.
        UseResFile(GetPreferenceFileRefNum());
        UInt8 resize[4] = {};
        bool held = ReadStruct(resize, sizeof resize, kPrefResType, 5000) == 0 && resize[1] == 77;
        UseResFile(saved);
        return held;
    }
    FSSpec fOther{};
    int fAsked = 0;
};

TEST_F(LoadOtherFile, TheGateSaysNoAndNothingIsCopied) {
    // A refusal must come before the choice of a file and leave the current file without the other
    // one's record.
    SetSettingsReplaceGate([] { return false; });
    EXPECT_FALSE(myLoadNewPrefFileWithNewCopyAllResource(FOUR_CHAR_CODE("HVKz")));
    EXPECT_EQ(fAsked, 0);
    EXPECT_FALSE(currentFileHoldsTheResize());
}

// A gate nobody installed is a fault of the start-up, not a sign that no password is in use: nothing is copied.
TEST_F(LoadOtherFile, NoGateInstalledIsReportedAndNothingIsCopied) {
    SetSettingsReplaceGate({});
    // Notes each use of a hook that has not been installed, by name. It has to exist before the
    // calls below, since it can report only what happens during its lifetime.
    const RecordedEmptyHookReads reads;
    EXPECT_FALSE(MaySettingsBeReplacedWholesale());
    EXPECT_FALSE(myLoadNewPrefFileWithNewCopyAllResource(FOUR_CHAR_CODE("HVKz")));
    EXPECT_EQ(fAsked, 0);
    EXPECT_FALSE(currentFileHoldsTheResize());
    // Two entries, one for each call: the direct question to the gate and the one that the load
    // command asks on its own.
    EXPECT_EQ(reads.slots(), (std::vector<std::string>{"SettingsReplaceGate", "SettingsReplaceGate"}));
}

TEST_F(LoadOtherFile, TheGateSaysYesAndEveryResourceIsCopied) {
    SetSettingsReplaceGate([] { return true; });
    EXPECT_TRUE(myLoadNewPrefFileWithNewCopyAllResource(FOUR_CHAR_CODE("HVKz")));
    EXPECT_TRUE(currentFileHoldsTheResize());
}

TEST_F(LoadOtherFile, AFileOfAnotherCreatorOrNoResourcesIsNamedAndNothingIsCopied) {
    // The file holds a 77 where the current file would show it, so a copy made despite the foreign
    // creator would be detected.
    fOther = makeFile("foreign", {{5000, {0, 77, 0, 0}}}, FOUR_CHAR_CODE("ABCD"));
    EXPECT_FALSE(myLoadNewPrefFileWithNewCopyAllResource(FOUR_CHAR_CODE("HVKz")));
    fOther = specIn(tree(), "plain");
    // The file has content but no resources. Because it already exists when FSpCreate is called,
    // the creator is set through its Finder information, leaving the missing resources as the
    // reason for the refusal.
    std::ofstream(tree() / "plain") << "not a resource fork";
    FInfo info{};
    FSpCreate(&fOther, FOUR_CHAR_CODE("HVKz"), kPreferenceFileType, 0);
    ASSERT_EQ(FSpGetFInfo(&fOther, &info), noErr);
    info.fdCreator = FOUR_CHAR_CODE("HVKz");
    FSpSetFInfo(&fOther, &info);
    EXPECT_FALSE(myLoadNewPrefFileWithNewCopyAllResource(FOUR_CHAR_CODE("HVKz")));
    EXPECT_FALSE(currentFileHoldsTheResize());
    // Each refused file is reported once, by its own name and in the order tried.
    EXPECT_EQ(messages(), (std::vector<std::string>{"\"foreign\"\rIs Not A Valid Nelv-2000 Preference File!",
                                                    "\"plain\"\rIs Not A Valid Nelv-2000 Preference File!"}));
}

TEST_F(LegacyFile, AFirstRunStartsFromThePreviousVersionsFileBesideTheApplication) {
    Bytes resize(4, 0);
    be16(resize, 0, 55);
    // A file with the previous version's name lies in the tree before any current file exists.
    // Making the document must find it, take over its records and create the current file in the
    // defaults folder.
    makeFile("NELV-X v12 Prefs", {{5000, resize}, {kVersionResourceID, versionRecord(16)}});
    getMyResizePrefs()->fields[0] = 0;
    ASSERT_TRUE(MakePreferenceDocument());
    FSSpec file;
    ASSERT_TRUE(GetPreferenceFile(&file));
    EXPECT_TRUE(fs::exists(tree() / "defaults" / "Nelv Preferences" / "NELV-X v13 Prefs"));
    EXPECT_EQ(getMyResizePrefs()->fields[0], 55);
    SInt16 saved = CurResFile();
    UseResFile(GetPreferenceFileRefNum());
    UInt8 version[38];
    ASSERT_EQ(ReadStruct(version, sizeof version, kPrefResType, kVersionResourceID), 0);
    // Byte 33 is the low byte of the version word. The old file said 16, so the new file cannot be
    // a plain copy of it.
    EXPECT_EQ(version[33], kCurrentPrefVersion); // rewritten as the current version
    UseResFile(saved);
    DisposePreferenceDocument();
    // Once the document is disposed of, no preference file may be reported any more.
    EXPECT_FALSE(GetPreferenceFile(&file));
}

// The preference document is one of the application's documents: its File commands other than Close stay
// disabled, and when the application closes it on quitting the file is closed and no document is left behind.
TEST_F(LegacyFile, ThePreferenceDocumentIsAnApplicationDocument) {
    // The application has to exist before the document is made, so that the document can join its
    // list.
    auto application = std::make_unique<TApplication>();
    ASSERT_TRUE(MakePreferenceDocument());
    TPreferenceDocument* document = GetPreferenceDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(application->GetDocuments(), std::vector<TDocument*>{document});
    EXPECT_EQ(document->GetTitle().ToString(), "NELV-X v13 Prefs");
    EXPECT_EQ(document->GetFile()->GetFileType(), kPreferenceFileType);
    EXPECT_EQ(document->GetFile()->GetFileCreator(), gApplicationCreator);

    MenuHandle fileMenu = NewMenu(131, CStr255_AC("File"));
    const CommandNumber commands[] = {cClose, cSave, cSaveAs, cSaveCopy, cRevert};
    for (CommandNumber command : commands) {
        AppendMenu(fileMenu, CStr255_AC("Item"));
        // The item just appended is the last one, so the count of items is its number. The command
        // is attached to it because enabling is asked by command, not by position.
        SetMenuItemCommandID(fileMenu, CountMenuItems(fileMenu), MenuCommand(command));
    }
    InsertMenu(fileMenu, 0);
    // Everything starts disabled, so a command found enabled afterwards was enabled by
    // DoSetupMenus. The document is marked as changed because that is when Save and Revert would
    // normally become available.
    DisableAllCommands();
    document->Changed();
    document->DoSetupMenus();
    for (CommandNumber command : commands)
        EXPECT_EQ(IsCommandEnabled(command), command == cClose) << command;
    // The menu leaves the menu bar before its handle is disposed of; the other order would leave
    // the bar with a dead handle.
    DeleteMenu(131);
    DisposeMenu(fileMenu);

    // Destroying the application closes its documents. The raw pointer held above is invalid from
    // here on, so the checks go through the global accessors.
    application.reset();
    EXPECT_EQ(GetPreferenceDocument(), nullptr);
    EXPECT_EQ(GetPreferenceFileRefNum(), -1);
    FSSpec file;
    EXPECT_FALSE(GetPreferenceFile(&file));
    ASSERT_TRUE(MakePreferenceDocument()) << "made again without an application";
    EXPECT_NE(GetPreferenceFileRefNum(), -1);
}

// The output records as the file keeps them: print to file and the database as they lay in memory, validated as they
// are read; the CD-write table with its naming words big-endian and its entries of format 0 taken as copies.
TEST_F(LegacyFile, TheOutputRecordsAreReadAsStoredAndValidated) {
    auto resources = olderVersionFile();
    Bytes printToFile(570, 0);
    // Validation does not accept this format and replaces it: the record must read 3 afterwards.
    // The naming mode 4 is valid and stays.
    printToFile[366] = 1; // format 1, in the writer's (little-endian) order
    printToFile[436] = 4; // naming mode 4
    pascalAt(printToFile, 368, "Class");
    resources[5031] = printToFile;
    Bytes database(260, 0);
    // The semicolon is not accepted as a separator and becomes 9, the tab. The field number 25
    // falls back to 8, while the yearbook canvas 12 is kept.
    database[0] = ';';
    database[6] = 12;  // yearbook canvas 12
    database[18] = 25; // the fourth field number, out of range
    resources[5052] = database;
    Bytes cdWrite(13818, 0);
    pascalAt(cdWrite, 0, "Smith");
    // The table starts with 32 bytes for the CD name, followed by 41 entries of 330 bytes. Entry n
    // therefore begins at 32 + 330n, and entry 7 at 2342.
    for (size_t n = 0; n < 41; ++n)
        be16(cdWrite, 32 + 330 * n, 3);
    be16(cdWrite, 32 + 330 * 7, 0);
    // Two different bytes show that the naming word is converted from big-endian. In entry 7 the
    // format 0 must come out as 1, while its neighbour, entry 6, keeps its 3.
    be16(cdWrite, 32 + 330 * 7 + 2, 0x0102);
    resources[5049] = cdWrite;
    FSSpec spec = makeFile("output records", resources);
    readWhole(spec);
    EXPECT_EQ(getMyPrintToFilePrefs()->fileFormat, 3);
    EXPECT_EQ(getMyPrintToFilePrefs()->namingMode, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(getMyPrintToFilePrefs()->baseName + 1), 5), "Class");
    EXPECT_EQ(getMyDatabasePrefs()->fieldSeparator, 9);
    EXPECT_EQ(getMyDatabasePrefs()->yearbookCanvas, 12);
    EXPECT_EQ(getMyDatabasePrefs()->nameField[3], 8);
    EXPECT_EQ(getMyCDWritePrefs()->entries[7].fileFormat, 1);
    EXPECT_EQ(getMyCDWritePrefs()->entries[7].namingMode, 0x0102);
    EXPECT_EQ(getMyCDWritePrefs()->entries[6].fileFormat, 3);
    EXPECT_EQ(getMyCDWritePrefs()->cdName[0], 5);
}

TEST_F(LegacyFile, WhatAMissingResourceLeavesAsItWas) {
    std::map<SInt16, Bytes> resources;
    // Slot n is resource 8100 + n - 1, so 8100 to 8138 are present and 8139, the fortieth, is
    // missing.
    for (SInt16 slot = 1; slot <= 39; ++slot)
        resources[SInt16(8100 + slot - 1)] = storedCanvas("Slot " + std::to_string(slot), 1, 300, "t");
    FSSpec spec = makeFile("partial", resources);
    tNewCanvasSizesVersion14* list = getThePrinterCanvas(33);
    // Recognisable values in memory for things the file does not hold. They must still be there
    // after the readers have run.
    setPascal(list[39].name, "Kept", 31);
    gKodakSettings.copies = 4;
    reinterpret_cast<UInt8*>(getMyMediaPrefsForKind(33))[7] = 9;

    SInt16 saved = CurResFile();
    ASSERT_NE(OpenLegacyPrefFile(&spec), -1);
    SInt16 file = CurResFile();
    // The missing slot makes the result -1, but the 39 canvases read before it stay in the list. A
    // failure therefore does not mean that the list is unchanged.
    EXPECT_EQ(ReadCanvasResourcesVersion14(list, 8100), -1); // the 40th is missing
    EXPECT_EQ(ReadCanvasResourcesVersion14(nullptr, 8100), -1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(list[38].name + 1), list[38].name[0]), "Slot 39");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(list[39].name + 1), list[39].name[0]), "Kept");
    // The file has no media record for kind 33, so the byte set above must survive the call.
    readInAssociatedMediaPref(33);
    EXPECT_EQ(reinterpret_cast<UInt8*>(getMyMediaPrefsForKind(33))[7], 9);
    ReadPrefs();
    EXPECT_EQ(gKodakSettings.copies, 4);
    CloseResFile(file);
    UseResFile(saved);
}

// Reading an old file makes its overlay folder record's category the layout model's current one, once the record
// is read; without a call set nothing is asked.
TEST_F(LegacyFile, TheOverlayCategoryOfTheFileBecomesCurrent) {
    // Writes the name straight into the record as a Pascal string. The field is a Str31, so a name
    // may have at most 31 characters.
    auto setCategory = [](const char* name) {
        Str31& field = getMySelectOverlayfolderPrefs()->categoryName;
        field[0] = UInt8(std::strlen(name));
        std::memcpy(field + 1, name, field[0]);
    };
    setCategory("Weddings");
    FSSpec spec = makeFile("overlay", {});
    SInt16 saved = CurResFile();
    SInt16 file = FSpOpenResFile(&spec, fsRdWrPerm);
    ASSERT_NE(file, -1);
    // Stores "Weddings" in the file just opened, which stays the current resource file for the
    // readings below.
    WritePrefs();
    std::vector<std::string> made;
    SetLegacyOverlayCategoryCall([&](ConstStr255Param name) {
        made.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
        // Compares length byte and characters with the record at the moment of the call. The
        // record must already hold the new name then, so that code reached by the call sees the
        // same category.
        EXPECT_EQ(std::memcmp(name, getMySelectOverlayfolderPrefs()->categoryName, name[0] + 1), 0);
    });
    // Changes the name in memory, so that "Weddings" can only come from the file.
    setCategory("Other");
    ReadPrefs();
    EXPECT_EQ(made, std::vector<std::string>{"Weddings"});
    // With the call removed, a second reading must work without it, and the list of names stays at
    // one.
    SetLegacyOverlayCategoryCall({});
    ReadPrefs();
    EXPECT_EQ(made.size(), 1u);
    CloseResFile(file);
    UseResFile(saved);
}

TEST_F(LegacyFile, TheCopyOfTheVersionCheckIsMadeOnlyWhenNoneIsThere) {
    fs::create_directories(tree() / "station prefs" / "Nelv Preferences");
    writeFile(tree() / "station prefs" / "Nelv Preferences" / "NELV-X v13 Prefs", "an older copy");
    SetStationPreferencesFolder([this](FSSpec* folder) {
        *folder = folderSpec(tree() / "station prefs");
        return true;
    });
    ASSERT_TRUE(MakePreferenceDocument());
    // A copy from an earlier upgrade may be the only one of its kind, so the second attempt must
    // leave the file's content as it was.
    myDuplicateResFile(reinterpret_cast<ConstStr255Param>("\x02xx"));
    EXPECT_EQ(readFile(tree() / "station prefs" / "Nelv Preferences" / "NELV-X v13 Prefs"), "an older copy");
}

} // namespace

TEST_F(LegacyFile, TheKodak760RecordIsReadAsItLiesAndValidated) {
    auto resources = olderVersionFile();
    Bytes kodak(160, 0);
    kodak[4] = 15;                   // look 15, little-endian as it lay in memory
    // The bytes 2C 01 in little-endian order are 0x012C, which is 300.
    kodak[20] = 0x2C, kodak[21] = 1; // white balance 300
    // A radius of 150 is beyond the accepted range and must read as 0. The sharpening value of 50
    // is inside its range and is kept, and look 15 yields the name of its profile.
    kodak[32] = 150;                 // noise radius out of range
    kodak[40] = 50;                  // sharpening value 2 in range
    resources[5046] = kodak;
    FSSpec spec = makeFile("kodak record", resources);
    readWhole(spec);
    const tKodak760Settings* r = getMyKodak760Settings();
    EXPECT_EQ(r->look, 15);
    EXPECT_EQ(r->whiteBalance[0], 300);
    EXPECT_EQ(r->noiseRadius, 0);
    EXPECT_EQ(r->sharpening[1], 50);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(r->lookProfileName + 1), r->lookProfileName[0]),
              "DCSSepia1.icm");
}

// A record the file does not hold reads as a fresh station's, not as what the station held before; one the file
// holds is read over those factory values.
TEST_F(LegacyFile, ARecordTheFileDoesNotHoldTakesItsFactoryValues) {
    // Describes one record under test: where it lies and how large it is, so that it can be saved,
    // overwritten and restored as plain bytes, and the check to run after the file has been read.
    struct Held {
        const char* name;
        void* record;
        size_t size;
        std::function<void()> check;
    };
    // All entries but the last name records that the file lacks and that must show factory values.
    // The last, resize, is in the file and must show the stored 700, which proves that stored
    // values win over the factory ones.
    const std::vector<Held> held = {
        {"general", getMyGeneralPrefs(), sizeof(tGeneralPrefs), [] { EXPECT_EQ(getMyGeneralPrefs()->speedChoice, 1); }},
        {"external monitors", getMyExternalVideoPref(), sizeof(tExternalVideoPrefStruct),
         [] {
             EXPECT_EQ(getMyExternalVideoPref()->useExternalMonitors, 1);
             EXPECT_EQ(getMyExternalVideoPref()->stamps[2].kind, kStampFolderName);
         }},
        {"slide show", getMySlideShowPrefs(), sizeof(tSlideShowPrefStruct),
         [] {
             EXPECT_EQ(getMySlideShowPrefs()->delay, 240);
             EXPECT_EQ(getMySlideShowPrefs()->reserved[0], 0);
         }},
        {"prompt for images", getMySelectImagePrefs(), sizeof(tSelectImagePrefStruct),
         [] { EXPECT_EQ(getMySelectImagePrefs()->picturesPerPage, 3); }},
        {"customer order", getMyCustomerOrderPrefs(), sizeof(tCustomerOrderPref),
         [] {
             const CustomerOrderFields fields = GetCustomerOrderFields(*getMyCustomerOrderPrefs());
             EXPECT_EQ(fields.markOrderedPictures, 0);
             EXPECT_EQ(fields.salesTax, 0.0f);
         }},
        {"flash write", getMyFloppyWritePrefs(), sizeof(tFloppyWritePrefs),
         [] { EXPECT_EQ(GetFloppyWriteEntry(*getMyFloppyWritePrefs(), 40).fileFormat, 3); }},
        {"find", getMyFindPrefs(), sizeof(tFindStruct),
         [] {
             EXPECT_EQ(getMyFindPrefs()->searchKind, FOUR_CHAR_CODE("noty"));
             EXPECT_EQ(getMyFindPrefs()->listPosition, 1);
         }},
        {"resize, which the file holds", getMyResizePrefs(), sizeof(tResizePrefStruct),
         [] { EXPECT_EQ(getMyResizePrefs()->fields[1], 700); }},
    };
    std::vector<Bytes> saved;
    for (const Held& h : held) {
        const auto* bytes = static_cast<const UInt8*>(h.record);
        saved.emplace_back(bytes, bytes + h.size);
        // Fills each record with a value that matches none of the checks, after saving its
        // content. It stands for whatever the station held before, which must not shine through.
        std::memset(h.record, 0xA5, h.size);
    }
    auto resources = olderVersionFile();
    // The common fixture contains the general record, so it has to be removed for this test.
    resources.erase(5008);
    readWhole(makeFile("without them", resources));
    for (const Held& h : held) {
        SCOPED_TRACE(h.name);
        h.check();
    }
    // These are shared records with arbitrary content by now, so each gets back the bytes it had
    // before the test.
    for (size_t i = 0; i < held.size(); ++i)
        std::memcpy(held[i].record, saved[i].data(), saved[i].size());
}

MA_DECLARE_CLASS(TNelv1000PrefBehavior)

// Made by name, as a view description makes it, the legacy preference behaviour becomes the preference manager and
// opens the preference file, a fresh one over the factory values; a copy of it is no second manager; freed, it closes
// the file and leaves no manager behind.
TEST_F(LegacyFile, ThePreferenceBehaviourMadeByNameOpensThePreferenceFile) {
    // Creation by name finds only registered classes, so registration comes first.
    RegisterClass_TNelv1000PrefBehavior();
    // A value to be overwritten: with no old file to start from, opening the preference file must
    // leave the factory value here.
    getMyResizePrefs()->fields[0] = 77;
    std::unique_ptr<MStreamable_AC> made(CClassRegistration_AC::CreateObject("TNelv1000PrefBehavior"));
    // Only a typed view of the object that made owns. It must not be used to reach the object
    // after made has been reset.
    auto* behaviour = dynamic_cast<TPreferenceBehavior*>(made.get());
    ASSERT_NE(behaviour, nullptr);
    EXPECT_EQ(pPreferenceManager, behaviour);
    EXPECT_EQ(behaviour->GetIdentifier(), kPreferenceBehaviorID);
    ASSERT_NE(behaviour->GetPreferenceDocument(), nullptr);
    EXPECT_EQ(behaviour->GetPreferenceDocument(), GetPreferenceDocument());
    EXPECT_NE(behaviour->GetPreferences(), nullptr);
    EXPECT_TRUE(fs::exists(tree() / "defaults" / "Nelv Preferences" / "NELV-X v13 Prefs"));
    tResizePrefStruct factory{};
    setMyResizePrefToFactoryDefaults(&factory);
    EXPECT_EQ(getMyResizePrefs()->fields[0], factory.fields[0]);

    // The copy has no document of its own, and destroying it must neither clear the global manager
    // nor close the file that the first behaviour has open.
    std::unique_ptr<TPreferenceBehavior> copy(behaviour->Clone());
    EXPECT_EQ(copy->GetPreferenceDocument(), nullptr);
    copy.reset();
    EXPECT_EQ(pPreferenceManager, behaviour);
    EXPECT_NE(GetPreferenceFileRefNum(), -1);

    // Freeing the real manager has the opposite effect: the global pointer, the document and the
    // open file must all be gone.
    made.reset();
    EXPECT_EQ(pPreferenceManager, nullptr);
    EXPECT_EQ(GetPreferenceDocument(), nullptr);
    FSSpec file;
    EXPECT_FALSE(GetPreferenceFile(&file));
}

// The find record of the file is the one the thumbnail tools' jump window remembers, as it lay in memory.
TEST_F(LegacyFile, TheFindRecordOfTheFileIsTheThumbnailToolsSetting) {
    // The find record is shared with the other tests, so its content is kept here and written back
    // at the end.
    const tFindStruct saved = *getMyFindPrefs();
    auto resources = olderVersionFile();
    Bytes find(172, 0);
    std::memcpy(find.data(), "ytan", 4); // 'naty' as it lay in memory, least significant byte first
    // The image number is little-endian like the rest of this record, so its low byte comes first.
    // The file name follows from 12 as a Pascal string.
    find[8] = 7;                         // image number 7
    pascalAt(find, 12, "IMG_0007");
    resources[5037] = find;
    readWhole(makeFile("find record", resources));
    EXPECT_EQ(getMyFindPrefs()->searchKind, FOUR_CHAR_CODE("naty"));
    EXPECT_EQ(getMyFindPrefs()->imageNumber, 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(getMyFindPrefs()->fileName + 1), 8), "IMG_0007");
    *getMyFindPrefs() = saved;
}
