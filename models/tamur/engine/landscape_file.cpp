// landscape_file.cpp: writing and reading the binary landscape file.
#include "engine/landscape_file.h"

#include <cmath>
#include <cstring>
#include <new>

namespace zarn::tamur {

namespace {

// Writes and reads the landscape file in one fixed order: a 25-byte header of the tag's length,
// the tag and zeros, then the species count with the none entry and one 141-byte record per
// species. Next come the grid's size, psize, maxcover, cv, wi and wd, then every cell, x outer and
// y inner, with its cohorts and seedling. Writer and Reader mirror each other byte for byte, so a
// field added to one must be added to the other at the same place. Reader throws Damaged on a
// short read or an out-of-range value, and ReadLandscapeFile turns that into null.
constexpr size_t kHeaderSize = 25;
constexpr size_t kNameField = 15;
// The record holds 16 name bytes, fuel, two doubles, five 16-byte traits, three limits, eight
// one-byte codes and two colours: 16 + 1 + 16 + 80 + 12 + 8 + 8 = 141.
constexpr size_t kSpeciesRecord = 141;
// A cell without seeds or seedling, and one seed cohort or seedling.
constexpr size_t kCellFixed = 15, kCohortRecord = 8;

// --- writing ---

class Writer {
public:
    explicit Writer(Stream& out) : out_(out) {}
    void U8(uint32_t v) { out_.writeByte(uint8_t(v)); }
    // Values are little-endian: 0x1234 is written as 0x34 then 0x12.
    void U16(uint32_t v) {
        const uint8_t b[2] = {uint8_t(v), uint8_t(v >> 8)};
        out_.write(b, 2);
    }
    void I32(int32_t v) { out_.writeInt32(v); }
    void F64(double v) { out_.writeDouble(v); }
    // n may not exceed 16; the largest value callers pass is 15.
    void Zeros(size_t n) {
        static const uint8_t zeros[16] = {};
        out_.write(zeros, n);
    }
    // A 16-bit whole value, 6 bytes 0 and its standard deviation.
    void Trait(uint16_t v, double sd) {
        U16(v);
        Zeros(6);
        F64(sd);
    }
    // Eight bytes, kCohortRecord; seedlings use the same layout.
    void Cohort(uint8_t species, uint16_t age) {
        U8(species);
        Zeros(1);
        U16(age);
        Zeros(4);
    }

private:
    Stream& out_;
};

void WriteSpecies(Writer& w, const Species& s) {
    // Names longer than 15 bytes are cut to 15.
    const size_t used = std::min(s.name.size(), kNameField);
    w.U8(uint32_t(used));
    for (size_t i = 0; i < used; ++i) w.U8(uint8_t(s.name[i]));
    w.Zeros(kNameField - used);
    w.U8(s.fuel);
    w.F64(s.fuelSd);
    w.Trait(s.maxAge, s.maxAgeSd);
    w.Trait(s.matureAge, s.matureAgeSd);
    w.F64(s.windFraction);
    w.I32(s.limit1);
    w.I32(s.limit2);
    w.I32(s.limit3);
    w.U8(s.recruiter);
    w.U8(s.resprouter);
    w.Trait(s.seedLongevity, s.seedLongevitySd);
    w.U8(s.shortDispersal);
    w.U8(s.mediumDispersal);
    w.U8(s.longDispersal);
    w.Trait(s.radialGrowth, s.radialGrowthSd);
    w.Trait(s.dispersalK, s.dispersalKSd);
    w.U8(s.fecundity);
    w.U8(s.lifeForm);
    w.U8(s.shadeTolerance);
    w.I32(int32_t(s.matureColour));
    w.I32(int32_t(s.immatureColour));
}

// --- reading ---

// Where a file is damaged.
struct Damaged {};

class Reader {
public:
    explicit Reader(Stream& in) : in_(in) {}
    // Fails unless n records of `size` bytes each can still follow.
    void Expect(int64_t n, size_t size) const {
        // Dividing the remaining bytes rather than multiplying n avoids overflow: with 100 bytes
        // left and size 8, at most 12 records pass, and a negative n fails.
        if (n < 0 || uint64_t(n) > in_.remaining() / size) throw Damaged{};
    }
    uint32_t U8() {
        uint8_t b;
        Take(&b, 1);
        return b;
    }
    uint32_t U16() {
        uint8_t b[2];
        Take(b, 2);
        return b[0] | uint32_t(b[1]) << 8;
    }
    int32_t I32() {
        uint8_t b[4];
        Take(b, 4);
        return int32_t(b[0] | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
    }
    double F64() {
        // The double comes from two little-endian 32-bit halves, low first, whose bits are copied
        // into it.
        const uint64_t low = uint32_t(I32()), high = uint32_t(I32());
        const uint64_t u = low | high << 32;
        double v;
        static_assert(sizeof v == sizeof u);
        std::memcpy(&v, &u, sizeof v);
        return v;
    }
    // A double that must be finite.
    double Finite() {
        const double v = F64();
        if (!std::isfinite(v)) throw Damaged{};
        return v;
    }
    void Skip(size_t n) {
        uint8_t b[16];
        Take(b, n);
    }
    // A value that must lie in lo..hi.
    uint32_t Within(uint32_t v, uint32_t lo, uint32_t hi) {
        if (v < lo || v > hi) throw Damaged{};
        return v;
    }
    // A 16-bit whole value, 6 bytes and its (finite) standard deviation.
    uint16_t Trait(double& sd) {
        const auto v = uint16_t(U16());
        Skip(6);
        sd = Finite();
        return v;
    }

private:
    void Take(void* p, size_t n) {
        if (in_.read(p, n) != n) throw Damaged{};
    }
    Stream& in_;
};

Species ReadSpecies(Reader& r) {
    Species s;
    // All 15 name bytes are consumed whatever the length, which keeps the record at 141 bytes.
    const uint32_t length = r.Within(r.U8(), 0, kNameField);
    for (size_t i = 0; i < kNameField; ++i) {
        const char c = char(r.U8());
        if (i < length) s.name += c;
    }
    s.fuel = uint8_t(r.Within(r.U8(), 0, 9));
    s.fuelSd = r.Finite();
    s.maxAge = r.Trait(s.maxAgeSd);
    s.matureAge = r.Trait(s.matureAgeSd);
    s.windFraction = r.Finite();
    if (!(s.windFraction >= 0 && s.windFraction <= 1)) throw Damaged{};
    s.limit1 = r.I32();
    s.limit2 = r.I32();
    s.limit3 = r.I32();
    s.recruiter = uint8_t(r.Within(r.U8(), 0, 4));
    s.resprouter = uint8_t(r.Within(r.U8(), 0, 4));
    s.seedLongevity = r.Trait(s.seedLongevitySd);
    s.shortDispersal = uint8_t(r.Within(r.U8(), 0, 3));
    s.mediumDispersal = uint8_t(r.Within(r.U8(), 0, 3));
    s.longDispersal = uint8_t(r.Within(r.U8(), 0, 3));
    s.radialGrowth = r.Trait(s.radialGrowthSd);
    s.dispersalK = r.Trait(s.dispersalKSd);
    s.fecundity = uint8_t(r.Within(r.U8(), 0, 3));
    s.lifeForm = uint8_t(r.Within(r.U8(), 0, 3));
    s.shadeTolerance = uint8_t(r.Within(r.U8(), 1, 3));
    s.matureColour = uint32_t(r.I32());
    s.immatureColour = uint32_t(r.I32());
    s.DeriveAgeThirds();
    return s;
}

void ReadCell(Reader& r, Landscape& land, Cell& c) {
    const auto species = uint32_t(land.speciesCount());
    // Status must be one of the six enum values, Empty 0 to Static 5.
    c.status = Status(r.Within(r.U8(), 0, uint32_t(Status::Static)));
    c.fuel = uint8_t(r.U8());
    c.age = uint16_t(r.U16());
    c.ageLimit = uint16_t(r.U16());
    // A vegetated cell needs a species in 1..S; other cells may also hold 0.
    c.species = uint8_t(r.Within(r.U8(), c.vegetated() ? 1 : 0, species));
    const int32_t cohorts = r.I32();
    // The cohort count is checked against the remaining bytes before any cohort is allocated.
    r.Expect(cohorts, kCohortRecord);
    for (int32_t k = 0, last = -1; k < cohorts; ++k) {
        const auto code = uint8_t(r.Within(r.U8(), 1, species));
        r.Skip(1);
        const auto age = uint16_t(r.U16());
        r.Skip(4);
        // Threading last through the calls keeps the cohorts in file order, which is the order
        // ForEachCohort wrote them.
        last = land.InsertCohort(c, last, code, age);
    }
    const int32_t seedling = r.I32();
    // The seedling flag must be exactly 0 or 1.
    if (seedling != 0 && seedling != 1) throw Damaged{};
    if (seedling == 1) {
        c.seedlingSpecies = uint8_t(r.Within(r.U8(), 1, species));
        r.Skip(1);
        c.seedlingAge = uint16_t(r.U16());
        r.Skip(4);
    }
}

std::unique_ptr<Landscape> ReadLandscape(Reader& r) {
    // A wrong tag gives null rather than Damaged, since the stream is not a landscape file.
    if (r.U8() != kLandscapeFileTag.size()) return nullptr;
    for (const char c : kLandscapeFileTag)
        if (r.U8() != uint8_t(c)) return nullptr;
    r.Skip(kHeaderSize - 1 - kLandscapeFileTag.size());
    const int32_t stored = r.I32();
    // The stored count includes the none entry, so values from 1 to 256 are accepted.
    if (stored < 1 || stored > Landscape::kMaxSpecies + 1) return nullptr;
    r.Expect(stored - 1, kSpeciesRecord);
    std::vector<Species> species;
    for (int32_t k = 1; k < stored; ++k) species.push_back(ReadSpecies(r));
    const auto nc = int32_t(r.U16()), nr = int32_t(r.U16());
    const int32_t count = r.I32();
    // The cell count must equal nc × nr, computed in 64 bits; each side is at most 65535.
    if (nc < 1 || nr < 1 || int64_t(count) != int64_t(nc) * nr) return nullptr;
    const auto psize = int32_t(r.Within(r.U16(), 1, 65535));
    const auto maxcover = int(r.U8());
    const double cv = r.Finite();
    const auto wi = int(r.Within(r.U8(), 0, 3));
    const auto wd = int(r.Within(r.U8(), 0, 7));
    // This is checked before the landscape allocates its cells: a 1000 by 1000 grid needs at least
    // 15,000,000 bytes left.
    r.Expect(count, kCellFixed);
    auto land = std::make_unique<Landscape>(nc, nr, psize, maxcover, cv, wd, wi);
    // With fitThirdLimit false, the limits stay as read; at most 255 species arrive, so none is
    // refused.
    for (Species& s : species) land->AddSpecies(std::move(s), false);
    for (int32_t x = 0; x < nc; ++x)
        for (int32_t y = 0; y < nr; ++y) ReadCell(r, *land, land->cell(x, y));
    // Cover is derived from the cells, not stored in the file.
    land->RecomputeCover();
    return land;
}

}  // namespace

void WriteLandscapeFile(const Landscape& land, Stream& out) {
    Writer w(out);
    w.U8(uint32_t(kLandscapeFileTag.size()));
    for (const char c : kLandscapeFileTag) w.U8(uint8_t(c));
    w.Zeros(kHeaderSize - 1 - kLandscapeFileTag.size());
    // The count includes the none entry, as the reader expects.
    w.I32(land.speciesCount() + 1);
    for (int k = 1; k <= land.speciesCount(); ++k) WriteSpecies(w, land.species(k));
    w.U16(uint32_t(land.nc()));
    w.U16(uint32_t(land.nr()));
    w.I32(land.nc() * land.nr());
    w.U16(uint32_t(land.psize()));
    w.U8(uint32_t(land.maxcover()));
    w.F64(land.cv());
    w.U8(uint32_t(land.wi()));
    w.U8(uint32_t(land.wd()));
    for (int32_t x = 0; x < land.nc(); ++x)
        for (int32_t y = 0; y < land.nr(); ++y) {
            const Cell& c = land.cell(x, y);
            w.U8(uint32_t(c.status));
            w.U8(c.fuel);
            w.U16(c.age);
            w.U16(c.ageLimit);
            w.U8(c.species);
            // The count precedes the cohorts so that the reader can check it first.
            w.I32(land.CohortCount(c));
            land.ForEachCohort(c, [&w](const SeedCohort& k) { w.Cohort(k.species, k.age); });
            w.I32(c.hasSeedling() ? 1 : 0);
            if (c.hasSeedling()) w.Cohort(c.seedlingSpecies, c.seedlingAge);
        }
}

std::unique_ptr<Landscape> ReadLandscapeFile(Stream& in) {
    try {
        Reader r(in);
        return ReadLandscape(r);
    } catch (const Damaged&) {
        return nullptr;
    } catch (const std::bad_alloc&) {
        // A failed allocation, even for a consistent file, also gives null.
        return nullptr;
    }
}

}  // namespace zarn::tamur
