// nelv_station_demo: the station's end of the demonstration road with a scripted operator. Given a spool folder, a
// pictures folder and a work folder, the station's own code runs headless: a sitting of the pictures through the
// hot-folder input, and a sample package printed on a Sony UP-D8800 through the print processor; the job files are
// left in the spool folder's print-jobs folder. With --print-to-file-set it prints one canvas on print-to-file set 1
// instead, which the processor writes as files and, when the set says so, as a web-upload copy for the uploader;
// with --yearbook it compiles the sitting's yearbook, each picture printed to file for the processor's yearbook
// folder.
// Not a program we ship: the station itself never takes this road from a switch.
#include "station/demo/StationDemo.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const bool upload = argc == 5 && std::string(argv[4]) == "--print-to-file-set";
    const bool yearbook = argc == 5 && std::string(argv[4]) == "--yearbook";
    if (argc != 4 && !upload && !yearbook) {
        std::fprintf(stderr, "Usage: nelv_station_demo SPOOL-FOLDER PICTURES-FOLDER WORK-FOLDER "
                             "[--print-to-file-set | --yearbook]\n");
        return 2;
    }
    StationDemo demo({argv[1], argv[2], argv[3]});
    std::string failure;
    if (!demo.Prepare(&failure)) {
        std::fprintf(stderr, "nelv_station_demo: %s\n", failure.c_str());
        return 1;
    }
    if (demo.TakeSitting(30) == 0) {
        std::fprintf(stderr, "nelv_station_demo: no picture was taken into the sitting\n");
        return 1;
    }
    if (yearbook) {
        if (demo.CompileYearbook() == 0) {
            std::fprintf(stderr, "nelv_station_demo: the yearbook left no job\n");
            return 1;
        }
        return 0;
    }
    const short result = upload ? demo.PrintToFileSet(1) : demo.PrintPackage();
    const size_t jobs = StationDemo::FilesIn(demo.PrintJobsFolder()).size();
    if (result != 0 || jobs == 0) {
        std::fprintf(stderr, "nelv_station_demo: the %s was not printed (result %d, %zu job files)\n",
                     upload ? "canvas" : "package", result, jobs);
        return 1;
    }
    return 0;
}
