// raster_bench.cpp: `read.grid` of a 10,000 x 10,000 GeoTIFF of bytes, with
// the peak memory of the read beside the 800 MB its matrix of doubles needs.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gdal_priv.h>

#include "library/raster_file.h"

using namespace zarn;

namespace {

// 10,000 cells a side, or 100,000,000 cells in all.
constexpr int kSide = 10000;

// A land-cover-like map of bytes (runs of classes 1..9, a no-data 0 border),
// stored as deflate-compressed strips or uncompressed; made once, row by row.
std::string MakeMap(bool compressed) {
    // Registers GDAL's drivers so that the GTiff driver can be found below.
    GDALAllRegister();
    // The process id in the name keeps concurrent runs apart, and the suffix keeps the deflate map
    // apart from the raw one.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("zarn_raster_bench_" + std::to_string(getpid()) +
                               (compressed ? "_deflate.tif" : "_raw.tif")))
                                 .string();
    // GDAL takes creation options as a null-terminated list of KEY=VALUE strings; when no list is
    // passed, the file is stored uncompressed.
    const char* deflate[] = {"COMPRESS=DEFLATE", nullptr};
    GDALDatasetUniquePtr ds(GetGDALDriverManager()->GetDriverByName("GTiff")->Create(
        path.c_str(), kSide, kSide, 1, GDT_Byte, compressed ? const_cast<char**>(deflate) : nullptr));
    // The origin is 400000, 4600000 with 25-unit cells; the negative last term makes rows run
    // downward.
    double transform[6] = {400000, 25, 0, 4600000, 0, -25};
    ds->SetGeoTransform(transform);
    GDALRasterBand* band = ds->GetRasterBand(1);
    band->SetNoDataValue(0);
    std::vector<uint8_t> row(kSide);
    for (int r = 0; r < kSide; ++r) {
        for (int c = 0; c < kSide; ++c)
            row[size_t(c)] = (r == 0 || c == 0) ? 0 : uint8_t(1 + ((r / 37) * 5 + (c / 53) * 3 + (r ^ c) % 2) % 9);
        // A failed write yields an empty path, and the benchmark turns that into a skip.
        if (band->RasterIO(GF_Write, 0, r, kSide, 1, row.data(), kSide, 1, GDT_Byte, 0, 0, nullptr) != CE_None)
            return {};
    }
    return path;
}

// Peak resident memory since the last reset, in MiB.
double PeakMiB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(6)) / 1024;
    return 0;
}

// On Linux, writing 5 to clear_refs resets the process's peak resident size.
void ResetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

void BM_ReadGridBytes(benchmark::State& state) {
    const bool compressed = state.range(0) != 0;
    const std::string path = MakeMap(compressed);
    if (path.empty()) {
        state.SkipWithError("could not make the map");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        // Timing stops around the reset and the baseline reading, so only ReadRasterBand is timed.
        state.PauseTiming();
        ResetPeak();
        const double before = PeakMiB();
        state.ResumeTiming();
        RasterRead r = ReadRasterBand(path, 1, 999, nullptr);
        state.PauseTiming();
        if (r.status != RasterStatus::Done) state.SkipWithError("read failed");
        peak = std::max(peak, PeakMiB() - before);
        // Freeing the matrix before the next pass keeps each peak to a single read.
        r.matrix.reset();
        state.ResumeTiming();
    }
    state.counters["file_MiB"] = double(std::filesystem::file_size(path)) / (1 << 20);
    // 10,000 x 10,000 doubles at 8 bytes each is 800,000,000 bytes, about 762.9 MiB.
    state.counters["matrix_MiB"] = double(kSide) * kSide * sizeof(double) / (1 << 20);
    state.counters["peak_MiB"] = peak;
    std::remove(path.c_str());
}
// Deflate runs first, then raw, with three passes each; the map is made once per argument, outside
// the timed loop.
BENCHMARK(BM_ReadGridBytes)->ArgName("deflate")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
