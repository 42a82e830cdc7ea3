// The framework's documents: a document reads and saves its file through its hooks and keeps its change count,
// the menu set-up follows it, Save and Revert act on the file, closing a document closes its windows, and the
// application's New and Open make documents (a file that cannot be read shows the failure and leaves no document);
// the Open command asks for its files and Save As, Save a Copy and the Save of an untitled document ask for a name
// and a folder through the navigation dialogs, and a cancelled dialog changes nothing.
#include "platform/macapp/tests/MacAppTestSupport.h"

#include "platform/carbon/Menus.h"
#include "platform/files/Files.h"
#include "platform/macapp/CList_AC.h"
#include "platform/macapp/CStream_AC.h"
#include "platform/macapp/MenuCommands.h"
#include "platform/macapp/TDocument.h"
#include "platform/testing/ScriptedNavigation.h"
#include "platform/testing/TempFolder.h"

#include <cstring>
#include <fstream>

namespace {

// A document holding one number in its data fork.
class TNumberDocument : public TDocument {
public:
    // The copy constructor carries fNumber along with the base class's state.
    TNumberDocument* Clone() const override { return new TNumberDocument(*this); }
    // 7 differs from the member's own default of 0, so a test that finds 7 knows this hook ran.
    void DoInitialState() override { fNumber = 7; }
    // ReadLong takes the four bytes that DoWrite puts down. A shorter file makes the read fail,
    // and that failure leaves through this hook to whoever is opening the document.
    void DoRead(TFile* file, bool) override {
        CFileStream_AC stream(file);
        fNumber = stream.ReadLong();
    }
    void DoWrite(TFile* file, bool) override {
        CFileStream_AC stream(file);
        // The old contents go first. Otherwise a file longer than four bytes would keep its tail
        // behind the new number.
        FailOSErr(file->SetDataLength(0));
        stream.WriteLong(fNumber);
    }
    // The window is tied to the document before it opens, so the tests can reach it through
    // GetWindows() and closing the document takes it along.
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
    // The count goes up before the name is looked at, so a refused file is counted too. New passes
    // no file, hence the null test before GetName.
    TDocument* DoMakeDocument(CommandNumber, TFile* file) override {
        ++fMade;
        if (file != nullptr && file->GetName().ToString() == "Not Mine")
            return nullptr;
        return new TNumberDocument;
    }
    // Command 900's open dialog lists pictures instead of the documents.
    void GetFileTypeList(CommandNumber command, std::vector<OSType>& fileTypes) override {
        // The assignment replaces whatever the caller's vector held. Every other command falls
        // through to the types set with SetDocumentTypes.
        if (command == kOpenPictureCommand)
            fileTypes = {FOUR_CHAR_CODE("Pict")};
        else
            TApplication::GetFileTypeList(command, fileTypes);
    }
    static constexpr CommandNumber kOpenPictureCommand = 900;
    // Counts the calls to DoMakeDocument, not the documents that stay open.
    int fMade = 0;
};

class DocumentsTest : public MacAppTest {
protected:
    DocumentsTest() {
        // The application already there is destroyed before the next is built. With the assignment
        // alone, the new one would be constructed while the old one still lived.
        fApp.reset();
        fApp = std::make_unique<TDocumentApplication>();
    }
    // The cast holds because the fixtures here put nothing but a TDocumentApplication into fApp.
    TDocumentApplication& App() { return static_cast<TDocumentApplication&>(*fApp); }
    FSSpec SpecOf(const char* name, const std::string& contents) {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before its path is looked up. The file has to exist by then, since FSPathMakeRef finds
        // only existing items.
        std::ofstream(fFolder.path() / name, std::ios::binary) << contents;
        FSRef ref;
        FSSpec spec{};
        const std::string path = (fFolder.path() / name).string();
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
        // return a spec.
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &ref, nullptr), noErr);
        EXPECT_EQ(FSRefMakeFSSpec(&ref, &spec), noErr);
        return spec;
    }
    // A number as the framework's streams hold it (no filter: the machine's order).
    static std::string Bytes(SInt32 number) {
        // The string is sized first and then overwritten, so zero bytes are kept. On a
        // little-endian machine Bytes(42) is 2A 00 00 00, four characters long.
        std::string bytes(sizeof number, '\0');
        std::memcpy(bytes.data(), &number, sizeof number);
        return bytes;
    }
    // A file that cannot be opened gives an empty string, which then differs from any Bytes()
    // value it is compared with.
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
    // ASSERT stops the test here if nothing opened, because front() on an empty vector is
    // undefined.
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
    // \xC9 is the ellipsis in Mac Roman, the encoding of classic menu titles. It stands last in
    // each string, since a hex escape would swallow any hex digits after it.
    const std::pair<const char*, CommandNumber> items[] = {{"Close", cClose},
                                                           {"Save", cSave},
                                                           {"Save As\xC9", cSaveAs},
                                                           {"Save a Copy\xC9", cSaveCopy},
                                                           {"Revert", cRevert}};
    for (const auto& [text, command] : items) {
        AppendMenu(fileMenu, CStr255_AC(text));
        // AppendMenu adds at the end and items count from 1, so the item count is the number of
        // the item just added.
        SetMenuItemCommandID(fileMenu, CountMenuItems(fileMenu), MenuCommand(command));
    }
    // A before-ID of 0 puts the menu after those already in the menu bar.
    InsertMenu(fileMenu, 0);
    struct Case {
        long changes;
        bool saveAndRevert;
    } cases[] = {{0, false}, {1, true}};
    for (const Case& c : cases) {
        document->SetChangeCount(c.changes);
        // Menu set-up starts from the target and goes up its chain, so the document's window has
        // to be the target for the document to enable its own commands.
        ASSERT_TRUE(document->GetWindows().front()->SetTarget());
        fApp->SetupTheMenus();
        EXPECT_EQ(IsCommandEnabled(cSave), c.saveAndRevert) << c.changes;
        EXPECT_EQ(IsCommandEnabled(cRevert), c.saveAndRevert) << c.changes;
        EXPECT_TRUE(IsCommandEnabled(cClose));
        EXPECT_TRUE(IsCommandEnabled(cSaveAs));
    }

    // Four different bytes, so a swapped order or a lost byte would show in the comparison with
    // the file.
    document->fNumber = 0x01020304;
    // Setting fNumber tells the document nothing. Changed() is what raises the count that
    // IsChanged reports and Save clears.
    document->Changed();
    document->DoMenuCommand(cSave);
    EXPECT_EQ(Contents("Sitting 12"), Bytes(0x01020304));
    EXPECT_FALSE(document->IsChanged());
    // The 5 is never written, so the earlier number can come back only from the file.
    document->fNumber = 5;
    document->Changed();
    document->DoMenuCommand(cRevert);
    EXPECT_EQ(document->fNumber, 0x01020304) << "Revert reads the file again";
    EXPECT_FALSE(document->IsChanged());

    // Close frees the document with its window.
    document->DoMenuCommand(cClose);
    // The document pointer is dead after Close, so these checks go through the application.
    EXPECT_TRUE(fApp->GetDocuments().empty());
    EXPECT_TRUE(fApp->GetWindows().empty());
    // The menu leaves the menu bar before its handle is freed, so the bar never holds a disposed
    // menu.
    DeleteMenu(129);
    DisposeMenu(fileMenu);
}

TEST_F(DocumentsTest, NewStartsFromTheInitialStateAndAFileThatCannotBeReadLeavesNoDocument) {
    TDocument* fresh = fApp->OpenNew(cNew);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(static_cast<TNumberDocument*>(fresh)->fNumber, 7);
    EXPECT_EQ(fresh->GetFile(), nullptr);
    // SaveDocument does not ask for a name itself. The dialog for an untitled document comes with
    // the menu command, as SavingAnUntitledDocumentAsksWhereAndUsesTheDocumentType shows.
    EXPECT_THROW(fresh->SaveDocument(cSave), CException_AC) << "no file to save into";

    // Two bytes where ReadLong needs four. The other file has its four bytes, so only the null
    // from DoMakeDocument keeps it from opening.
    FSSpec shortFile = SpecOf("Broken", "ab");   // too short for its number
    FSSpec notMine = SpecOf("Not Mine", "abcd"); // the application makes no document for it
    CList_AC files;
    files.InsertLast(&shortFile);
    files.InsertLast(&notMine);
    fApp->OpenOld(cOpen, &files);
    // One call for the new document and one for each of the two files: the first file's failure
    // does not stop the second from being tried.
    EXPECT_EQ(App().fMade, 3);
    EXPECT_EQ(fApp->GetDocuments(), std::vector<TDocument*>{fresh});
    // One alert for two files that did not open: the refused one is passed over without a message.
    EXPECT_EQ(fAlerts.presenter().requests().size(), 1u) << "the read failure is shown";
}

// The File commands through their dialogs, answered by the scripted navigation presenter.
class DocumentDialogsTest : public DocumentsTest {
protected:
    DocumentDialogsTest() {
        // The creator comes first, then the file types. The type also decides which files Open
        // lists and what a newly saved file is marked with.
        fApp->SetDocumentTypes(FOUR_CHAR_CODE("NELV"), {FOUR_CHAR_CODE("Nnum")});
        fFileMenu = NewMenu(130, CStr255_AC("File"));
        const std::pair<const char*, CommandNumber> items[] = {
            {"New", cNew}, {"Open\xC9", cOpen}, {"Save", cSave}, {"Revert", cRevert}};
        for (const auto& [text, command] : items) {
            AppendMenu(fFileMenu, CStr255_AC(text));
            SetMenuItemCommandID(fFileMenu, CountMenuItems(fFileMenu), MenuCommand(command));
        }
        InsertMenu(fFileMenu, 0);
    }
    ~DocumentDialogsTest() override {
        DeleteMenu(130);
        DisposeMenu(fFileMenu);
    }
    // Opens without a dialog, so it uses up no scripted answer and adds nothing to fNav->shown().
    // The newest document is last in the application's list.
    TNumberDocument* OpenOne(const char* name, SInt32 number) {
        FSSpec spec = SpecOf(name, Bytes(number));
        CList_AC files;
        files.InsertLast(&spec);
        fApp->OpenOld(cOpen, &files);
        return dynamic_cast<TNumberDocument*>(fApp->GetDocuments().back());
    }
    // Tells a missing file from an empty one, which Contents cannot do.
    bool Exists(const char* name) { return std::filesystem::exists(fFolder.path() / name); }
    // Answers are pushed before the command that shows the dialog and are taken in order. shown()
    // keeps a record of each dialog for the whole test.
    ScopedScriptedNavigation fNav;
    MenuHandle fFileMenu = nullptr;
};

TEST_F(DocumentDialogsTest, NewAndOpenNeedDocumentTypesAndOpenTakesEveryChosenFile) {
    struct Case {
        bool types;
        bool enabled;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        // The fixture has already set document types, so each case needs a new application to
        // start without them. The one from the last case serves the rest of the test.
        fApp.reset();
        fApp = std::make_unique<TDocumentApplication>();
        if (c.types)
            fApp->SetDocumentTypes(FOUR_CHAR_CODE("NELV"), {});
        fApp->SetupTheMenus();
        EXPECT_EQ(IsCommandEnabled(cNew), c.enabled) << c.types;
        EXPECT_EQ(IsCommandEnabled(cOpen), c.enabled) << c.types;
    }
    fApp->DoMenuCommand(cNew);
    ASSERT_EQ(fApp->GetDocuments().size(), 1u);
    EXPECT_EQ(static_cast<TNumberDocument*>(fApp->GetDocuments().front())->fNumber, 7);

    // Only the files are wanted here; the dialog answers name them by path.
    SpecOf("One", Bytes(1));
    SpecOf("Two", Bytes(2));
    fNav->push(ScriptedNavigation::Cancel());
    fApp->DoMenuCommand(cOpen);
    EXPECT_EQ(fApp->GetDocuments().size(), 1u) << "a cancelled Open opens nothing";
    fNav->push(ScriptedNavigation::Choose({fFolder.path() / "One", fFolder.path() / "Two"}));
    fApp->DoMenuCommand(cOpen);
    ASSERT_EQ(fNav->shown().size(), 2u);
    EXPECT_EQ(fNav->shown().back().kind, nav::DialogKind::GetFile);
    // The document from New plus the two chosen files, in the order they were chosen.
    ASSERT_EQ(fApp->GetDocuments().size(), 3u);
    EXPECT_EQ(static_cast<TNumberDocument*>(fApp->GetDocuments()[1])->fNumber, 1);
    EXPECT_EQ(static_cast<TNumberDocument*>(fApp->GetDocuments()[2])->fNumber, 2);
    EXPECT_EQ(fApp->GetDocuments()[2]->GetTitle().ToString(), "Two");
}

TEST_F(DocumentDialogsTest, OpenListsTheDocumentTypes) {
    FSSpec typed = SpecOf("Typed", Bytes(3));
    SpecOf("Other", Bytes(4));
    FInfo info{};
    // The existing info is read first so that only the type and creator change when it is written
    // back.
    ASSERT_EQ(FSpGetFInfo(&typed, &info), noErr);
    info.fdType = FOUR_CHAR_CODE("Nnum");
    info.fdCreator = FOUR_CHAR_CODE("NELV");
    ASSERT_EQ(FSpSetFInfo(&typed, &info), noErr);
    // Two answers for one dialog: the refused choice leaves it open, and the next answer is then
    // tried in the same dialog. Hence one dialog shown and one refusal.
    fNav->push(ScriptedNavigation::Choose(fFolder.path() / "Other"));
    fNav->push(ScriptedNavigation::Choose(fFolder.path() / "Typed"));
    fApp->DoMenuCommand(cOpen);
    ASSERT_EQ(fNav->shown().size(), 1u);
    EXPECT_EQ(fNav->shown().front().refused, 1) << "a file of another type is not listed";
    ASSERT_EQ(fApp->GetDocuments().size(), 1u);
    EXPECT_EQ(fApp->GetDocuments().front()->GetTitle().ToString(), "Typed");
}

TEST_F(DocumentDialogsTest, ACommandsOpenDialogListsTheTypesItsApplicationGivesForIt) {
    const FSSpec document = SpecOf("Document", Bytes(3));
    const FSSpec picture = SpecOf("Picture", Bytes(4));
    // Both files get the same creator, so the type alone decides which of them is listed.
    for (const auto& [spec, type] : {std::pair{document, FOUR_CHAR_CODE("Nnum")}, {picture, FOUR_CHAR_CODE("Pict")}}) {
        FInfo info{};
        ASSERT_EQ(FSpGetFInfo(&spec, &info), noErr);
        info.fdType = type;
        info.fdCreator = FOUR_CHAR_CODE("NELV");
        ASSERT_EQ(FSpSetFInfo(&spec, &info), noErr);
    }
    // 901 has no case of its own in GetFileTypeList, so it lists the document types just as Open
    // does.
    struct Case {
        CommandNumber command;
        const char* listed;
    } cases[] = {{TDocumentApplication::kOpenPictureCommand, "Picture"}, {cOpen, "Document"}, {901, "Document"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The record of dialogs grows from case to case, so each case compares with the count it
        // started from.
        const size_t shownBefore = fNav->shown().size();
        const char* other = std::string(c.listed) == "Picture" ? "Document" : "Picture";
        fNav->push(ScriptedNavigation::Choose(fFolder.path() / other));
        fNav->push(ScriptedNavigation::Choose(fFolder.path() / c.listed));
        const std::vector<FSSpec> chosen = fApp->ChooseDocumentFiles(c.command);
        ASSERT_EQ(fNav->shown().size(), shownBefore + 1);
        EXPECT_EQ(fNav->shown().back().refused, 1) << "a file of the other type is not listed";
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(files::SpecPath(chosen.front()), fFolder.path() / c.listed);
    }
}

TEST_F(DocumentDialogsTest, SaveAsAndSaveACopyWriteWhereTheOperatorSaysAndCancelChangesNothing) {
    TNumberDocument* document = OpenOne("Sitting 12", 42);
    ASSERT_NE(document, nullptr);
    // From here memory holds 43 and the file 42, which shows at each later step whether anything
    // was written and where.
    document->fNumber = 43;
    document->Changed();

    fNav->push(ScriptedNavigation::Cancel());
    document->DoMenuCommand(cSaveAs);
    fNav->push(ScriptedNavigation::Cancel());
    document->DoMenuCommand(cSaveCopy);
    EXPECT_EQ(document->GetTitle().ToString(), "Sitting 12");
    EXPECT_TRUE(document->IsChanged());
    EXPECT_EQ(Contents("Sitting 12"), Bytes(42));
    ASSERT_EQ(fNav->shown().size(), 2u);
    EXPECT_EQ(fNav->shown().front().kind, nav::DialogKind::PutFile);
    EXPECT_EQ(fNav->shown().front().saveNameAtStart, "Sitting 12") << "the title is proposed";

    // A copy: written, the document keeps its file and its changes.
    fNav->push(ScriptedNavigation::TypeName("Copy of 12", fFolder.path()));
    document->DoMenuCommand(cSaveCopy);
    EXPECT_EQ(Contents("Copy of 12"), Bytes(43));
    EXPECT_EQ(document->GetTitle().ToString(), "Sitting 12");
    EXPECT_TRUE(document->IsChanged());

    // Save As: the new file becomes the document's, the old one stays as it was.
    fNav->push(ScriptedNavigation::TypeName("Sitting 13", fFolder.path()));
    document->DoMenuCommand(cSaveAs);
    EXPECT_EQ(Contents("Sitting 13"), Bytes(43));
    EXPECT_EQ(Contents("Sitting 12"), Bytes(42));
    EXPECT_EQ(document->GetTitle().ToString(), "Sitting 13");
    EXPECT_FALSE(document->IsChanged());
    document->fNumber = 44;
    document->Changed();
    document->DoMenuCommand(cSave);
    EXPECT_EQ(Contents("Sitting 13"), Bytes(44)) << "Save goes on into the new file";

    // A name no file specification holds is refused, not cut short.
    fNav->push(ScriptedNavigation::TypeName(std::string(64, 'n'), fFolder.path()));
    // The Save above cleared the count. With a new change pending, a document still marked changed
    // shows that nothing was saved.
    document->Changed();
    document->DoMenuCommand(cSaveAs);
    EXPECT_EQ(document->GetTitle().ToString(), "Sitting 13");
    EXPECT_TRUE(document->IsChanged());
    // The long name was taken from the queue, so the dialog did run and the refusal came after its
    // answer.
    EXPECT_EQ(fNav->answersLeft(), 0u);
}

TEST_F(DocumentDialogsTest, SavingAnUntitledDocumentAsksWhereAndUsesTheDocumentType) {
    TDocument* fresh = fApp->OpenNew(cNew);
    ASSERT_NE(fresh, nullptr);
    // The title set here is the name the Save dialog is expected to propose further down.
    fresh->SetTitle(CStr255_AC("Untitled"));
    fresh->Changed();
    ASSERT_TRUE(fresh->GetWindows().front()->SetTarget());
    fApp->SetupTheMenus();
    EXPECT_TRUE(IsCommandEnabled(cSave)) << "an untitled document with changes can be saved";
    // Revert needs a file to go back to, so changes alone do not enable it.
    EXPECT_FALSE(IsCommandEnabled(cRevert));

    fNav->push(ScriptedNavigation::Cancel());
    fresh->DoMenuCommand(cSave);
    EXPECT_EQ(fresh->GetFile(), nullptr);
    EXPECT_TRUE(fresh->IsChanged());

    fNav->push(ScriptedNavigation::TypeName("Numbers", fFolder.path()));
    fresh->DoMenuCommand(cSave);
    EXPECT_EQ(fNav->shown().back().saveNameAtStart, "Untitled");
    // The 7 comes from DoInitialState, as the test never sets the number.
    EXPECT_EQ(Contents("Numbers"), Bytes(7));
    EXPECT_FALSE(fresh->IsChanged());
    ASSERT_NE(fresh->GetFile(), nullptr);
    FSSpec saved{};
    // The spec comes from the document's own file, so the type and creator are checked on the file
    // it now holds.
    fresh->GetFile()->GetFileSpec(saved);
    FInfo info{};
    ASSERT_EQ(FSpGetFInfo(&saved, &info), noErr);
    EXPECT_EQ(info.fdType, FOUR_CHAR_CODE("Nnum"));
    EXPECT_EQ(info.fdCreator, FOUR_CHAR_CODE("NELV"));
    // The proposed title is only a suggestion: no file is left under it once another name is
    // typed.
    EXPECT_FALSE(Exists("Untitled"));
}

} // namespace
