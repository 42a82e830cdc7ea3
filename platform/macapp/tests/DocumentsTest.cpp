// The framework's documents: a document reads and saves its file through its hooks and keeps its change count,
// the menu set-up follows it, Save and Revert act on the file, closing a document closes its windows, and the
// application's New and Open make documents (a file that cannot be read shows the failure and leaves no document).
#include "platform/macapp/tests/MacAppTestSupport.h"

#include "platform/carbon/Menus.h"
#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TDocument.h"
#include "platform/testing/TempFolder.h"

#include <cstring>
#include <fstream>

namespace {

// A document holding one number in its data fork.
class TNumberDocument : public TDocument {
public:
    TNumberDocument* Clone() const override { return new TNumberDocument(*this); }
    void DoInitialState() override { fNumber = 7; }
    void DoRead(TFile* file, bool) override {
        CFileStream_AC stream(file);
        fNumber = stream.ReadLong();
    }
    void DoWrite(TFile* file, bool) override {
        CFileStream_AC stream(file);
        FailOSErr(file->SetDataLength(0));
        stream.WriteLong(fNumber);
    }
    void DoMakeViews(bool) override {
        auto* window = new TWindow;
        window->SetFrame(CLongRect_AC(40, 40, 240, 140), false);
        window->SetDocument(this);
        window->Open();
    }
    SInt32 fNumber = 0;
};

class TDocumentApplication : public TApplication {
public:
    TDocument* DoMakeDocument(CommandNumber, TFile* file) override {
        ++fMade;
        if (file != nullptr && file->GetName().ToString() == "Not Mine")
            return nullptr;
        return new TNumberDocument;
    }
    int fMade = 0;
};

class DocumentsTest : public MacAppTest {
protected:
    DocumentsTest() {
        fApp.reset();
        fApp = std::make_unique<TDocumentApplication>();
    }
    TDocumentApplication& App() { return static_cast<TDocumentApplication&>(*fApp); }
    FSSpec SpecOf(const char* name, const std::string& contents) {
        std::ofstream(fFolder.path() / name, std::ios::binary) << contents;
        FSRef ref;
        FSSpec spec{};
        const std::string path = (fFolder.path() / name).string();
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
        EXPECT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
        return spec;
    }
    // A number as the framework's streams hold it (no filter: the machine's order).
    static std::string Bytes(SInt32 number) {
        std::string bytes(sizeof number, '\0');
        std::memcpy(bytes.data(), &number, sizeof number);
        return bytes;
    }
    std::string Contents(const char* name) {
        std::ifstream in(fFolder.path() / name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    TempFolder fFolder;
};

TEST_F(DocumentsTest, OpenReadsTheFileAndSaveWritesItBack) {
    FSSpec spec = SpecOf("Sitting 12", Bytes(42));
    CList_AC files;
    files.InsertLast(&spec);
    fApp->OpenOld(cOpen, &files);
    ASSERT_EQ(fApp->GetDocuments().size(), 1u);
    auto* document = dynamic_cast<TNumberDocument*>(fApp->GetDocuments().front());
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->fNumber, 42);
    EXPECT_EQ(document->GetTitle().ToString(), "Sitting 12");
    ASSERT_EQ(document->GetWindows().size(), 1u);
    EXPECT_TRUE(document->GetWindows().front()->IsShown());
    EXPECT_FALSE(document->GetFile()->IsOpen()) << "the file is open only while it is read";

    // The menus follow the changes: Save and Revert only with changes.
    MenuHandle fileMenu = NewMenu(129, CStr255_AC("File"));
    const std::pair<const char*, CommandNumber> items[] = {{"Close", cClose},
                                                           {"Save", cSave},
                                                           {"Save As\xC9", cSaveAs},
                                                           {"Save a Copy\xC9", cSaveCopy},
                                                           {"Revert", cRevert}};
    for (const auto& [text, command] : items) {
        AppendMenu(fileMenu, CStr255_AC(text));
        SetMenuItemCommandID(fileMenu, CountMenuItems(fileMenu), MenuCommand(command));
    }
    InsertMenu(fileMenu, 0);
    struct Case {
        long changes;
        bool saveAndRevert;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        document->SetChangeCount(c.changes);
        ASSERT_TRUE(document->GetWindows().front()->SetTarget());
        fApp->SetupTheMenus();
        EXPECT_EQ(IsCommandEnabled(cSave), c.saveAndRevert) << c.changes;
        EXPECT_EQ(IsCommandEnabled(cRevert), c.saveAndRevert) << c.changes;
        EXPECT_TRUE(IsCommandEnabled(cClose));
        EXPECT_TRUE(IsCommandEnabled(cSaveAs));
    }

    document->fNumber = 0x01020304;
    document->Changed();
    document->DoMenuCommand(cSave);
    EXPECT_EQ(Contents("Sitting 12"), Bytes(0x01020304));
    EXPECT_FALSE(document->IsChanged());
    document->fNumber = 5;
    document->Changed();
    document->DoMenuCommand(cRevert);
    EXPECT_EQ(document->fNumber, 0x01020304) << "Revert reads the file again";
    EXPECT_FALSE(document->IsChanged());

    // Close frees the document with its window.
    document->DoMenuCommand(cClose);
    EXPECT_TRUE(fApp->GetDocuments().empty());
    EXPECT_TRUE(fApp->GetWindows().empty());
    DeleteMenu(129);
    DisposeMenu(fileMenu);
}

TEST_F(DocumentsTest, NewStartsFromTheInitialStateAndAFileThatCannotBeReadLeavesNoDocument) {
    TDocument* fresh = fApp->OpenNew(cNew);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(static_cast<TNumberDocument*>(fresh)->fNumber, 7);
    EXPECT_EQ(fresh->GetFile(), nullptr);
    EXPECT_THROW(fresh->SaveDocument(cSave), CException_AC) << "no file to save into";

    FSSpec shortFile = SpecOf("Broken", "ab");   // too short for its number
    FSSpec notMine = SpecOf("Not Mine", "abcd"); // the application makes no document for it
    CList_AC files;
    files.InsertLast(&shortFile);
    files.InsertLast(&notMine);
    fApp->OpenOld(cOpen, &files);
    EXPECT_EQ(App().fMade, 3);
    EXPECT_EQ(fApp->GetDocuments(), std::vector<TDocument*>{fresh});
    EXPECT_EQ(fAlerts.presenter().requests().size(), 1u) << "the read failure is shown";
}

} // namespace
