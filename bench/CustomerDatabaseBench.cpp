// The customer database of a school of 20,000 students (12 fields a line, tab-separated, carriage returns): the
// import into a sorted record list, a key search in it, and the database window from opening the school to
// showing its first record, beside Python's csv module reading the same file in the same run (its own reading
// time, measured inside Python, without the interpreter's start). Run on one core: taskset -c 0.
#include "platform/carbon/Resources.h"
#include "platform/files/Files.h"
#include "platform/macapp/TApplication.h"
#include "platform/macapp/TViewServer.h"
#include "station/orders/DatabaseCalls.h"
#include "station/orders/TImportFileWindow.h"
#include "station/orders/TImporter.h"
#include "widgets/WidgetClasses.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kStudents = 20000;
constexpr int kFields = 12;

struct School {
    fs::path root;
    fs::path folder;
    fs::path file;
    fs::path source;
    FSSpec folderRef{};
    FSSpec spec{};
    std::vector<std::string> keys;
    std::unique_ptr<files::ScopedFolderRegistry> registry;
};

School& TheSchool() {
    static School school = [] {
        School s;
        s.root = fs::temp_directory_path() / ("nelv-db-bench-" + std::to_string(::getpid()));
        s.folder = s.root / "NELV DATABASE FOLDER";
        fs::create_directories(s.folder);
        s.registry = std::make_unique<files::ScopedFolderRegistry>(s.root / "state");
        s.file = s.folder / "Lincoln High";
        // Unique student numbers in shuffled order.
        for (int n = 0; n < kStudents; ++n)
            s.keys.push_back(std::to_string(1000000 + n * 37));
        std::shuffle(s.keys.begin(), s.keys.end(), std::mt19937(11));
        std::ofstream out(s.file, std::ios::binary);
        for (int n = 0; n < kStudents; ++n) {
            const std::string& key = s.keys[size_t(n)];
            out << key;
            for (int f = 2; f <= kFields; ++f)
                out << '\t' << "value " << f << " of " << n;
            out << '\r';
        }
        out.close();
        // The window saves what it loaded over the school's file: the import and Python read a copy of its own.
        s.source = s.folder / "students.txt";
        fs::copy_file(s.file, s.source);
        SInt16 v = 0;
        SInt32 id = 0;
        files::FolderID(s.folder, &v, &id);
        s.folderRef.vRefNum = v;
        s.folderRef.parID = id;
        FSMakeFSSpec(v, id, CStr255_AC("students.txt").Ptr(), &s.spec);
        CustomerDatabaseCalls calls;
        calls.schoolDatabaseFolder = [] { return TheSchool().folderRef; };
        SetCustomerDatabaseCalls(std::move(calls));
        return s;
    }();
    return school;
}

void BM_ImportStudents(benchmark::State& state) {
    School& school = TheSchool();
    for (auto _ : state) {
        TImporter importer;
        if (!importer.OpenDbFileInFolder(school.spec)) {
            state.SkipWithError("the school's file does not open");
            break;
        }
        std::unique_ptr<TDataList> list = importer.ReadImportFile();
        if (list == nullptr || list->GetSize() != kStudents) {
            state.SkipWithError("not every student was read");
            break;
        }
        benchmark::DoNotOptimize(list.get());
    }
}

void BM_KeySearch(benchmark::State& state) {
    School& school = TheSchool();
    TImporter importer;
    importer.OpenDbFileInFolder(school.spec);
    std::unique_ptr<TDataList> list = importer.ReadImportFile();
    std::mt19937 random(3);
    for (auto _ : state) {
        const std::string& key = school.keys[random() % school.keys.size()];
        benchmark::DoNotOptimize(list->GetExactItemNo(CStr255_AC(std::string_view(key)), 1));
    }
}

// The nearest-key search of the look-ups with exact matching off and of the find panel: a walk from the first
// record.
void BM_NearestKeySearch(benchmark::State& state) {
    School& school = TheSchool();
    TImporter importer;
    importer.OpenDbFileInFolder(school.spec);
    std::unique_ptr<TDataList> list = importer.ReadImportFile();
    std::mt19937 random(5);
    for (auto _ : state) {
        const std::string& key = school.keys[random() % school.keys.size()];
        benchmark::DoNotOptimize(list->GetEqualItemNo(CStr255_AC(std::string_view(key)), 1));
    }
}

// The window of the station's bundle (three levels above this program, in the build's Applications folder).
void BM_WindowFirstRecord(benchmark::State& state) {
    School& school = TheSchool();
    const fs::path resources =
        fs::canonical("/proc/self/exe").parent_path().parent_path() / "Applications/Nelv-X.app/Contents/Resources";
    if (!fs::exists(resources / "View/1286.plist")) {
        state.SkipWithError("the station's bundle is not built");
        return;
    }
    SetResourcesFolders({resources});
    auto app = std::make_unique<TApplication>();
    RegisterFrameworkClasses();
    RegisterWidgetClasses();
    RegisterCustomerDatabaseClasses();
    TImportFileWindow* window = FindOrCreateImportFileWindow();
    if (window == nullptr) {
        state.SkipWithError("the database window could not be made");
        return;
    }
    for (auto _ : state) {
        window->SetDatabaseName(CStr255_AC());
        window->SetDataList(nullptr);
        window->MyNewSpecify(CStr255_AC("Lincoln High"));
        if (window->GetDataList() == nullptr || window->GetDataList()->GetSize() != kStudents) {
            state.SkipWithError("the window did not load the school");
            break;
        }
        benchmark::DoNotOptimize(window->GetCurrentRecordNumber());
    }
    (void)school;
    window->SetFreeOnClosing(true);
    window->Close();
    app.reset();
}

// Python's csv module reading the same file into lists of fields, timed inside Python over 5 reads.
double gPythonSeconds = -1;
void BM_PythonCsv(benchmark::State& state) {
    School& school = TheSchool();
    const std::string command =
        "python3 -c \"import csv,sys,time\n"
        "t=time.perf_counter()\n"
        "for _ in range(5):\n"
        "  rows=list(csv.reader(open(sys.argv[1],newline='',encoding='latin-1'),delimiter='\\t'))\n"
        "print((time.perf_counter()-t)/5, len(rows))\" '" +
        school.source.string() + "'";
    for (auto _ : state) {
        FILE* pipe = popen(command.c_str(), "r");
        double seconds = -1;
        int rows = 0;
        if (pipe == nullptr || std::fscanf(pipe, "%lf %d", &seconds, &rows) != 2 || pclose(pipe) != 0 ||
            rows != kStudents) {
            state.SkipWithError("python3 did not read the file");
            break;
        }
        gPythonSeconds = seconds;
    }
    if (gPythonSeconds > 0)
        state.counters["python_csv_ms"] = gPythonSeconds * 1000;
}

BENCHMARK(BM_ImportStudents)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_KeySearch)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_NearestKeySearch)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_WindowFirstRecord)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PythonCsv)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    if (gPythonSeconds > 0)
        std::printf("Python csv module, same file: %.1f ms a read\n", gPythonSeconds * 1000);
    std::error_code ec;
    fs::remove_all(TheSchool().root, ec);
    return 0;
}
