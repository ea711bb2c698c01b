// fuzz_model_file.cpp: the KelvLand model-file reader. A file it accepts
// writes back to bytes that read again to the very same bytes, every map of
// it can be drawn, and a small model with modest seed counts lives a year.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/map_views.h"
#include "engine/model_file.h"

using namespace zarn::kelvland;

namespace {

bool Modest(const Trait& t) { return std::abs(t.mean) + 6 * std::abs(t.sd) <= 1000; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<Model> model = ReadModelFile(bytes);
    if (!model) return 0;
    const std::string written = ModelFileBytes(*model);
    const std::unique_ptr<Model> again = ReadModelFile(written);
    if (!again || ModelFileBytes(*again) != written) __builtin_trap();

    for (int k = 0; k < model->list.count(); ++k) MapValues(*model, MapKind::Species, k);
    for (int s = 0; s < kStrata; ++s) MapValues(*model, MapKind::Stratum, s);
    for (const MapKind kind : {MapKind::TopView, MapKind::Richness, MapKind::DisturbanceRecord,
                               MapKind::LastDisturbance})
        MapValues(*model, kind, 0);
    XyallText(XyallRows(*model));

    if (model->land.cells().size() > 64) return 0;
    for (const Species& sp : model->list.species)
        if (!Modest(sp.fecund) || !Modest(sp.fecundfire) || !Modest(sp.fecundmast)) return 0;
    model->DeriveResponses();
    model->rng.set_state(uint32_t(size));
    model->SimulateYear();
    return 0;
}
