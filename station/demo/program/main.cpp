// nelv_station_demo: the station's end of the demonstration road with a scripted operator. Given a spool folder, a
// pictures folder and a work folder, the station's own code runs headless: a sitting of the pictures through the
// hot-folder input, and a sample package printed on a Sony UP-D8800 through the print processor; the job files are
// left in the spool folder's print-jobs folder. With --print-to-file-set it prints one canvas on print-to-file set 1
// instead, which the processor writes as files and, when the set says so, as a web-upload copy for the uploader.
// Not a program we ship: the station itself never takes this road from a switch.
#include "station/demo/StationDemo.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    const bool upload = argc == 5 && std::string(argv[4]) == "--print-to-file-set";
    if (argc != 4 && !upload) {
        std::fprintf(stderr,
                     "Usage: nelv_station_demo SPOOL-FOLDER PICTURES-FOLDER WORK-FOLDER [--print-to-file-set]\n");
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
    const short result = upload ? demo.PrintToFileSet(1) : demo.PrintPackage();
    const size_t jobs = StationDemo::FilesIn(demo.PrintJobsFolder()).size();
    if (result != 0 || jobs == 0) {
        std::fprintf(stderr, "nelv_station_demo: the %s was not printed (result %d, %zu job files)\n",
                     upload ? "canvas" : "package", result, jobs);
        return 1;
    }
    return 0;
}
