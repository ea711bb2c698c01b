// model_file.cpp: writing and reading the binary model file.
#include "model_file.h"

#include <cmath>
#include <cstring>
#include <new>

namespace zarn::kelvland {

namespace {

constexpr size_t kHeaderSize = 25;
constexpr size_t kNameField = 20;  // text[20]: a length byte and 20 bytes
// Fixed part of a species record, before its responses.
constexpr size_t kSpeciesFixed = 290;
constexpr size_t kResponseFixed = 27, kRangeSize = 12;
// Smallest cell record (no group), group record (no cohort) and cohort record.
constexpr size_t kCellFixed = 13, kGroupFixed = 25, kCohortSize = 12;
// The largest value a 16-bit field holds, and the upper bound for ages read from the file; group
// maturation age and lifespan are stored in 16 bits.
constexpr int32_t kLargestAge = 65535;

// --- writing ---

class Writer {
public:
    // Bytes collect in a buffer and go to the sink a kChunk at a time; the sink is held by
    // reference, so it must outlive the Writer.
    explicit Writer(const ByteSink& sink) : sink_(sink) { buffer_.reserve(kChunk); }

    // Only the low byte is written; higher bits are dropped.
    void U8(uint32_t v) { Put(char(v & 0xff)); }
    void U16(uint32_t v) {
        U8(v);
        U8(v >> 8);
    }
    // The value passes through int32_t and its low 32 bits go out low byte first, so 4294967295
    // becomes -1 and is written as ff ff ff ff.
    void I32(int64_t v) {
        const auto u = uint32_t(int32_t(v));
        U16(u);
        U16(u >> 16);
    }
    // The double's bit pattern goes out as two 32-bit words, low word first, which is the order
    // Reader::F64 reassembles.
    void F64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, sizeof u);
        I32(int64_t(u & 0xffffffffu));
        I32(int64_t(u >> 32));
    }
    void Zeros(size_t n) {
        for (size_t i = 0; i < n; ++i) Put(0);
    }
    // text[n]: a length byte, the text, zeros up to n.
    void Text(std::string_view s, size_t n) {
        // Longer texts are cut to n bytes: a 25-character name in text[20] keeps its first 20,
        // gets length byte 20 and no padding.
        const size_t used = std::min(s.size(), n);
        U8(uint32_t(used));
        for (size_t i = 0; i < used; ++i) Put(s[i]);
        Zeros(n - used);
    }
    // A trait with a whole mean: int32 mean, 4 bytes 0, double deviation.
    void WholeTrait(const Trait& t) {
        // The mean is bounded to the int32 range before it is written, because the field holds
        // only a whole int32.
        I32(TruncClamp(t.mean, INT32_MIN, INT32_MAX));
        Zeros(4);
        F64(t.sd);
    }
    void RealTrait(const Trait& t) {
        F64(t.mean);
        F64(t.sd);
    }
    // Must be called last, or the final partial chunk never reaches the sink; false if any sink
    // call refused bytes.
    bool Finish() {
        Flush();
        return ok_;
    }

private:
    static constexpr size_t kChunk = 1 << 16;
    void Put(char c) {
        buffer_.push_back(c);
        // Flushing at exactly kChunk keeps the buffer within the capacity reserved in the
        // constructor.
        if (buffer_.size() == kChunk) Flush();
    }
    void Flush() {
        // After the first refusal ok_ stays false and later chunks are discarded instead of being
        // sent.
        if (ok_ && !buffer_.empty()) ok_ = sink_(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

    const ByteSink& sink_;
    std::string buffer_;
    bool ok_ = true;
};

// Response record: text[20], two bytes, a range count, then one 12-byte record per age range
// (kRangeSize).
void WriteResponse(Writer& w, const Response& r) {
    w.Text(r.name, kNameField);
    w.U8(r.propkill);
    w.U8(r.seedbroken);
    // The count precedes the ranges so that the reader can check it against the bytes that remain.
    w.I32(int64_t(r.ranges.size()));
    for (const AgeRange& range : r.ranges) {
        w.I32(range.upperAge);
        w.U8(range.kill);
        w.U8(range.resprout);
        w.Zeros(2);
        w.I32(range.resproutAge);
    }
}

// The field order must match ReadSpecies exactly, since the file carries no field tags.
void WriteSpecies(Writer& w, const Species& sp) {
    w.Text(sp.name, kNameField);
    w.WholeTrait(sp.matureage);
    w.WholeTrait(sp.agemax);
    w.WholeTrait(sp.dormantLife);
    w.WholeTrait(sp.activeLife);
    w.I32(sp.l1);
    w.I32(sp.l2);
    w.I32(sp.l3);
    w.RealTrait(sp.kdisp);
    w.WholeTrait(sp.fecund);
    w.WholeTrait(sp.fecundfire);
    w.WholeTrait(sp.fecundmast);
    w.WholeTrait(sp.mastInterval);
    w.I32(sp.mastStart);
    w.I32(sp.mastCounter);
    w.U8(sp.synchronousMasting);
    w.RealTrait(sp.rgrowth);
    w.U8(sp.maxab);
    w.U8(sp.size);
    // stage strata: propagules and germinants are on the ground
    w.U8(0);
    w.U8(0);
    w.U8(sp.immatureStratum);
    w.U8(sp.matureStratum);
    w.Zeros(1);
    w.U8(sp.innateDormancy);
    w.Zeros(3);
    // The germination and survival arrays are written in full, so the record length does not
    // depend on their contents.
    for (const uint8_t g : sp.germ) w.U8(g);
    for (const auto& stage : sp.survival)
        for (const uint8_t s : stage) w.U8(s);
    w.Zeros(3);
    for (const int32_t limit : sp.stratumAgeLimit) w.I32(limit);
    // Four reserved bytes follow the age limits; the reader skips them.
    w.I32(0);
    w.U8(sp.sdisp);
    w.U8(sp.mdisp);
    w.U8(sp.ldisp);
    w.F64(sp.wind);
    w.I32(sp.colour);
    w.F64(sp.fuel);
    w.F64(sp.canopy);
    w.I32(int64_t(sp.responses.size()));
    for (const Response& r : sp.responses) WriteResponse(w, r);
}

// Pool record of 8 bytes: state, declining flag, two reserved bytes, age.
void WritePool(Writer& w, const Pool& p) {
    w.U8(p.state);
    w.U8(p.declining);
    w.Zeros(2);
    w.I32(p.age);
}

// Cell record: static flag, elevation, group count, then each group with its pools and its cohort
// records.
void WriteCell(Writer& w, const Cell& cell) {
    w.U8(cell.isStatic);
    w.F64(cell.elevation);
    w.I32(int64_t(cell.groups.size()));
    for (const Group& g : cell.groups) {
        w.U8(g.species);
        WritePool(w, g.dormant);
        WritePool(w, g.active);
        // Ages above 65535 keep only their low 16 bits here; the reader accepts any 16-bit value.
        w.U16(g.maturationAge);
        w.U16(g.lifespan);
        w.I32(int64_t(g.cohorts.size()));
        for (const Cohort& c : g.cohorts) {
            w.I32(c.count);
            w.I32(c.youngest);
            w.I32(c.oldest);
        }
    }
}

// --- reading ---

// Where a file is damaged.
struct Damaged {
    // A fixed string naming the kind of record being read; ReadModelFile copies it into *problem.
    const char* where;
};

// Reads the bytes front to back, and every read goes through Take, which throws Damaged instead of
// reading past the end.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}

    size_t remaining() const { return bytes_.size() - at_; }
    // Fails unless n records of size bytes each can still follow.
    void Expect(int64_t n, size_t size, const char* where) const {
        // Dividing the remainder by size avoids overflowing n * size: with n = 2147483647, size 12
        // and 100 bytes left, 100 / 12 = 8 < n, so it throws. Negative counts throw as well.
        if (n < 0 || uint64_t(n) > remaining() / size) throw Damaged{where};
    }
    // The returned pointer points into the viewed bytes, which must outlive the Reader.
    const unsigned char* Take(size_t n, const char* where) {
        if (n > remaining()) throw Damaged{where};
        const auto* p = reinterpret_cast<const unsigned char*>(bytes_.data() + at_);
        at_ += n;
        return p;
    }
    uint32_t U8(const char* where) { return *Take(1, where); }
    uint32_t U16(const char* where) {
        const unsigned char* p = Take(2, where);
        return p[0] | uint32_t(p[1]) << 8;
    }
    int32_t I32(const char* where) {
        const unsigned char* p = Take(4, where);
        return int32_t(p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
    }
    double F64(const char* where) {
        // The low word comes first, matching Writer::F64.
        const uint64_t lo = uint32_t(I32(where)), hi = uint32_t(I32(where));
        const uint64_t u = lo | hi << 32;
        double v;
        std::memcpy(&v, &u, sizeof v);
        // NaN and infinities are rejected, so every double in a loaded model is finite.
        if (!std::isfinite(v)) throw Damaged{where};
        return v;
    }
    // A byte within lo..hi.
    uint8_t Byte(uint32_t hi, const char* where) {
        // The lower bound is 0 because the byte is unsigned; only hi is checked.
        const uint32_t v = U8(where);
        if (v > hi) throw Damaged{where};
        return uint8_t(v);
    }
    int32_t I32In(int64_t lo, int64_t hi, const char* where) {
        const int32_t v = I32(where);
        if (v < lo || v > hi) throw Damaged{where};
        return v;
    }
    // All n bytes of the field are consumed whatever the length byte says, so the next field
    // starts in the right place.
    std::string Text(size_t n, const char* where) {
        const uint32_t used = U8(where);
        if (used > n) throw Damaged{where};
        const unsigned char* p = Take(n, where);
        return std::string(reinterpret_cast<const char*>(p), used);
    }
    void Skip(size_t n, const char* where) { Take(n, where); }
    // Only the mean is range-checked; the four reserved bytes are skipped and the deviation only
    // has to be finite.
    Trait WholeTrait(int64_t lo, int64_t hi, const char* where) {
        Trait t;
        t.mean = I32In(lo, hi, where);
        Skip(4, where);
        t.sd = F64(where);
        return t;
    }
    Trait RealTrait(const char* where) {
        Trait t;
        t.mean = F64(where);
        t.sd = F64(where);
        return t;
    }

private:
    std::string_view bytes_;
    size_t at_ = 0;
};

Response ReadResponse(Reader& r) {
    const char* where = "response";
    Response resp;
    resp.name = r.Text(kNameField, where);
    resp.propkill = r.Byte(4, where);
    resp.seedbroken = r.Byte(4, where);
    const int32_t ranges = r.I32(where);
    // The count is checked before resize, so a huge count in a damaged file allocates nothing.
    r.Expect(ranges, kRangeSize, where);
    resp.ranges.resize(size_t(ranges));
    for (AgeRange& range : resp.ranges) {
        range.upperAge = r.I32(where);
        range.kill = r.Byte(4, where);
        range.resprout = r.Byte(4, where);
        // Kill and resprout together may not exceed 4: kill 3 with resprout 2 is damaged.
        if (range.kill + range.resprout > 4) throw Damaged{where};
        r.Skip(2, where);
        range.resproutAge = r.I32In(0, kLargestAge, where);
    }
    return resp;
}

Species ReadSpecies(Reader& r) {
    const char* where = "species";
    // A full fixed record must remain before any field of the species is read.
    r.Expect(1, kSpeciesFixed, where);
    Species sp;
    sp.name = r.Text(kNameField, where);
    sp.matureage = r.WholeTrait(0, kLargestAge, where);
    sp.agemax = r.WholeTrait(1, kLargestAge, where);
    // A species may not die before it matures: matureage 10 with agemax 8 is damaged.
    if (sp.agemax.mean < sp.matureage.mean) throw Damaged{where};
    sp.dormantLife = r.WholeTrait(0, kLargestAge, where);
    sp.activeLife = r.WholeTrait(0, kLargestAge, where);
    sp.l1 = r.I32In(0, INT32_MAX, where);
    // Each distance's lower bound is the one before it, so l1 <= l2 <= l3.
    sp.l2 = r.I32In(sp.l1, INT32_MAX, where);
    sp.l3 = r.I32In(sp.l2, INT32_MAX, where);
    sp.kdisp = r.RealTrait(where);
    sp.fecund = r.WholeTrait(INT32_MIN, INT32_MAX, where);
    sp.fecundfire = r.WholeTrait(INT32_MIN, INT32_MAX, where);
    sp.fecundmast = r.WholeTrait(INT32_MIN, INT32_MAX, where);
    sp.mastInterval = r.WholeTrait(INT32_MIN, INT32_MAX, where);
    sp.mastStart = r.I32(where);
    sp.mastCounter = r.I32(where);
    sp.synchronousMasting = r.Byte(1, where);
    sp.rgrowth = r.RealTrait(where);
    sp.maxab = r.Byte(3, where);
    sp.size = r.Byte(4, where);
    // maxab must be 1..3 and size 1..4; zero is rejected for both.
    if (sp.maxab < 1 || sp.size < 1) throw Damaged{where};
    r.Skip(2, where);  // propagules and germinants: the ground
    sp.immatureStratum = r.Byte(kStrata - 1, where);
    sp.matureStratum = r.Byte(kStrata - 1, where);
    // The immature stratum may not be above the mature one.
    if (sp.immatureStratum > sp.matureStratum) throw Damaged{where};
    r.Skip(1, where);
    sp.innateDormancy = r.Byte(1, where);
    r.Skip(3, where);
    for (uint8_t& g : sp.germ) g = r.Byte(4, where);
    for (auto& stage : sp.survival)
        for (uint8_t& s : stage) s = r.Byte(255, where);
    r.Skip(3, where);
    for (int32_t& limit : sp.stratumAgeLimit) limit = r.I32(where);
    r.Skip(4, where);
    sp.sdisp = r.Byte(3, where);
    sp.mdisp = r.Byte(3, where);
    sp.ldisp = r.Byte(3, where);
    // Long-distance seeds decay over L2: it cannot be 0 for them.
    if (sp.l2 == 0 && sp.ldisp != 0) throw Damaged{where};
    sp.wind = r.F64(where);
    sp.colour = r.I32(where);
    sp.fuel = r.F64(where);
    sp.canopy = r.F64(where);
    // Fuel and canopy are fractions, 0 to 1 inclusive.
    if (!(sp.fuel >= 0 && sp.fuel <= 1 && sp.canopy >= 0 && sp.canopy <= 1)) throw Damaged{where};
    const int32_t responses = r.I32(where);
    // Response 0, the generic one, is always there.
    if (responses < 1) throw Damaged{where};
    r.Expect(responses, kResponseFixed, where);
    // Cleared so that the species holds only the responses read from the file.
    sp.responses.clear();
    sp.responses.reserve(size_t(responses));
    for (int32_t i = 0; i < responses; ++i) sp.responses.push_back(ReadResponse(r));
    return sp;
}

void ReadPool(Reader& r, Pool& p) {
    const char* where = "pool";
    // State 0..2; age at most INT32_MAX - 1.
    p.state = r.Byte(2, where);
    p.declining = r.Byte(1, where);
    r.Skip(2, where);
    p.age = r.I32In(0, INT32_MAX - 1, where);
}

void ReadCell(Reader& r, const SpeciesList& list, Cell& cell) {
    const char* where = "cell";
    cell.isStatic = r.Byte(1, where);
    cell.elevation = r.F64(where);
    // At most one group per species. With an empty species list this forces 0 groups, so the
    // species byte below is never read.
    const int32_t groups = r.I32In(0, list.count(), where);
    r.Expect(groups, kGroupFixed, where);
    cell.groups.reserve(size_t(groups));
    for (int32_t k = 0; k < groups; ++k) {
        Group& g = cell.groups.emplace_back();
        g.species = r.Byte(uint32_t(list.count() - 1), where);
        // The groups of a cell are in ascending species order, one per species.
        if (k > 0 && g.species <= cell.groups[size_t(k - 1)].species) throw Damaged{where};
        ReadPool(r, g.dormant);
        ReadPool(r, g.active);
        g.maturationAge = uint16_t(r.U16(where));
        g.lifespan = uint16_t(r.U16(where));
        if (g.lifespan < 1) throw Damaged{where};
        const Species& sp = list.species[g.species];
        // The mast counter is not stored in the file: a negative mean interval, such as -3, seeds
        // the counter with -3, and any other mean gives 0.
        g.mastCounter = sp.mastInterval.mean < 0 ? int32_t(sp.mastInterval.mean) : 0;
        g.seedInput = 0;
        const int32_t records = r.I32(where);
        r.Expect(records, kCohortSize, where);
        g.cohorts.reserve(size_t(records));
        // Cohort age ranges must rise without overlap: after 0..4 the next cohort's youngest must
        // be at least 5.
        int32_t above = -1;  // every record is older than the one before
        for (int32_t i = 0; i < records; ++i) {
            Cohort c;
            c.count = r.I32In(0, INT32_MAX, where);
            c.youngest = r.I32In(above + 1, kLargestAge, where);
            c.oldest = r.I32In(c.youngest, kLargestAge, where);
            above = c.oldest;
            g.cohorts.push_back(c);
        }
    }
}

std::unique_ptr<Model> ReadModel(Reader& r) {
    const char* header = "header";
    // Only the text's used bytes are compared with the tag; the padding after it is not checked.
    if (r.Text(kHeaderSize - 1, header) != kModelFileTag) throw Damaged{header};

    const char* where = "species list";
    const int32_t count = r.I32In(0, kMaxSpecies, where);
    r.Expect(count, kSpeciesFixed, where);
    SpeciesList list;
    list.species.reserve(size_t(count));
    for (int32_t i = 0; i < count; ++i) list.species.push_back(ReadSpecies(r));
    // The species count is stored again after the records, and the two must agree.
    if (r.I32(where) != count) throw Damaged{where};

    where = "landscape";
    // Columns come before rows, as WriteModelFile writes them.
    const int32_t cols = int32_t(r.U16(where)), rows = int32_t(r.U16(where));
    const int32_t cells = r.I32(where);
    // The product is taken in 64 bits, so 100 rows by 200 columns must store exactly 20000 cells
    // and a large pair cannot overflow.
    if (rows < 1 || cols < 1 || int64_t(rows) * cols != cells || cells > kMaxCells) throw Damaged{where};
    // Wind intensity is 0..3 and direction 0..7.
    const int wi = r.Byte(3, where), wd = r.Byte(7, where);
    const int32_t psize = int32_t(r.U16(where));
    if (psize < 1) throw Damaged{where};
    std::array<int32_t, kStrata> strata;
    for (int32_t& h : strata) h = r.I32In(0, INT32_MAX, where);
    for (int s = 1; s < kStrata; ++s)
        if (strata[size_t(s)] < strata[size_t(s - 1)]) throw Damaged{where};
    // Checked before the Model is built, so the cell grid is allocated only when the bytes could
    // hold every cell.
    r.Expect(cells, kCellFixed, where);

    // If a later cell throws, the unique_ptr frees this partly read model, so no model escapes.
    auto model = std::make_unique<Model>(rows, cols, psize);
    model->list = std::move(list);
    model->list.ResetStatistics();
    model->land.SetWind(wd, wi);
    model->land.strata = strata;
    // Cells are read in the same order WriteModelFile writes land.cells(); bytes after the last
    // cell are not examined.
    for (Cell& cell : model->land.cells()) ReadCell(r, model->list, cell);
    return model;
}

}  // namespace

// Writes only what ReadModel reads back; disturbances and run settings are left out.
bool WriteModelFile(const Model& model, const ByteSink& sink) {
    Writer w(sink);
    w.Text(kModelFileTag, kHeaderSize - 1);
    const SpeciesList& list = model.list;
    w.I32(list.count());
    for (const Species& sp : list.species) WriteSpecies(w, sp);
    // The repeated count lets the reader detect a species list cut short or overrun.
    w.I32(list.count());
    const Landscape& land = model.land;
    w.U16(uint32_t(land.cols()));
    w.U16(uint32_t(land.rows()));
    w.I32(int64_t(land.rows()) * land.cols());
    w.U8(uint32_t(land.windIntensity()));
    w.U8(uint32_t(land.windDirection()));
    w.U16(uint32_t(land.psize()));
    for (const int32_t h : land.strata) w.I32(h);
    for (const Cell& cell : land.cells()) WriteCell(w, cell);
    return w.Finish();
}

std::string ModelFileBytes(const Model& model) {
    std::string bytes;
    // This sink never refuses bytes, so the result of WriteModelFile is not needed.
    WriteModelFile(model, [&](const char* data, size_t size) {
        bytes.append(data, size);
        return true;
    });
    return bytes;
}

// Only Damaged and bad_alloc are caught; *problem is untouched when a model is returned.
std::unique_ptr<Model> ReadModelFile(std::string_view bytes, std::string* problem) {
    try {
        Reader r(bytes);
        return ReadModel(r);
    } catch (const Damaged& d) {
        if (problem) *problem = d.where;
    } catch (const std::bad_alloc&) {
        if (problem) *problem = "memory";
    }
    return nullptr;
}

}  // namespace zarn::kelvland
