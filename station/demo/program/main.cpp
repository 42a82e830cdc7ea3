// nelv_station_demo: the station's end of the demonstration road with a scripted operator. Given a spool folder, a
// pictures folder and a work folder, the station's own code runs headless: a sitting of the pictures through the
// hot-folder input, and a sample package printed on a Sony UP-D8800 through the print processor; the job files are
// left in the spool folder's print-jobs folder. Not a program we ship: the station itself never takes this road
// from a switch.
#include "station/demo/StationDemo.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "Usage: nelv_station_demo SPOOL-FOLDER PICTURES-FOLDER WORK-FOLDER\n");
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
    const short result = demo.PrintPackage();
    const size_t jobs = StationDemo::FilesIn(demo.PrintJobsFolder()).size();
    if (result != 0 || jobs == 0) {
        std::fprintf(stderr, "nelv_station_demo: the package was not printed (result %d, %zu job files)\n", result,
                     jobs);
        return 1;
    }
    return 0;
}
