// fuzz_landscape_file.cpp: the Tamur landscape-file reader. A file it accepts
// writes back to bytes that read again to the very same bytes, its maps can
// be drawn, and a small landscape lives a year with a fire.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/landscape_file.h"
#include "engine/map_output.h"

using namespace zarn;
using namespace zarn::tamur;

namespace {

std::vector<uint8_t> Written(const Landscape& land) {
    MemoryStream out;
    WriteLandscapeFile(land, out);
    return out.bytes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    MemoryStream in(std::vector<uint8_t>(data, data + size));
    std::unique_ptr<Landscape> land = ReadLandscapeFile(in);
    if (!land) return 0;
    const std::vector<uint8_t> bytes = Written(*land);
    MemoryStream again(bytes);
    const std::unique_ptr<Landscape> back = ReadLandscapeFile(again);
    if (!back || Written(*back) != bytes) __builtin_trap();

    for (const MapKind kind : {MapKind::Dist, MapKind::DistRec, MapKind::Species})
        MapText(MapHeader(*land, kind), MapValues(*land, kind), land->nr(), land->nc());

    if (int64_t(land->nc()) * land->nr() > 64) return 0;
    Disturbance fire;
    fire.timeType = TimeType::Random;
    fire.probability = 1;
    fire.first = 0;
    fire.spaceType = SpaceType::Fuel;
    fire.propagation = Propagation::Fuel;
    land->AddDisturbance(fire);
    land->rng.set_state(uint32_t(size));
    land->YearStep();
    return 0;
}
