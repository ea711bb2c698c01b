// raster_file.cpp: raster maps through GDAL. GDAL's headers stop here: the
// rest of the program sees matrices, paths and the statuses of raster_file.h.
#include "library/raster_file.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cfenv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>
#include <vector>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <gdal_priv.h>
#include <gdal_utils.h>
#include <ogr_spatialref.h>

#include "values/atomic_file.h"
#include "values/conversions.h"
#include "values/regular_file.h"

namespace zarn {

namespace {

// A read moves this many cells at a time, in whole rows of blocks, and lets
// GDAL's block cache go after each: the cache then never holds more than
// about one such slice of the map beside the matrix.
constexpr int64_t kSliceCells = int64_t(1) << 22;

// The span of one use of GDAL. Its messages are recorded, not printed on the
// terminal; floating-point flags its code raises (conversions, tests on
// no-data values) are no faults of the statement; and ASCII grids with
// decimals are read in double precision, so that what write.grid wrote comes
// back exactly.
class GdalUse {
public:
    GdalUse()
        : doubleGrids_("AAIGRID_DATATYPE", "Float64", false), noSideFiles_("GDAL_PAM_ENABLED", "NO", false) {
        static std::once_flag registered;
        std::call_once(registered, GDALAllRegister);
        feholdexcept(&floatState_);
        CPLPushErrorHandlerEx(Record, this);
    }
    ~GdalUse() {
        CPLPopErrorHandler();
        fesetenv(&floatState_);
    }
    GdalUse(const GdalUse&) = delete;
    GdalUse& operator=(const GdalUse&) = delete;

    // Whether GDAL reported a failure since the use began.
    bool failed() const { return failed_; }

private:
    static void CPL_STDCALL Record(CPLErr level, CPLErrorNum, const char*) {
        if (level >= CE_Failure) static_cast<GdalUse*>(CPLGetErrorHandlerUserData())->failed_ = true;
    }

    CPLConfigOptionSetter doubleGrids_, noSideFiles_;
    std::fenv_t floatState_;
    bool failed_ = false;
};

// A raster opened for reading, or null. Only regular files: not a device,
// not a folder, and never a name GDAL would take for one of its own
// connection strings ("MEM:::...", "/vsicurl/..."): a relative name is given
// with its folder.
GDALDatasetUniquePtr OpenRaster(const std::string& path) {
    uint64_t size = 0;
    const int fd = OpenRegularFile(path, size);
    if (fd < 0) return nullptr;
    close(fd);
    const std::string name = path.front() == '/' ? path : "./" + path;
    return GDALDatasetUniquePtr(GDALDataset::Open(name.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
}

// The affine transform from (column, row) to map coordinates; a raster without
// one gets unit cells with the lower-left corner at 0, 0.
bool Transform(GDALDataset& ds, double gt[6]) {
    if (ds.GetGeoTransform(gt) == CE_None) return true;
    const double unit[6] = {0, 1, 0, double(ds.GetRasterYSize()), 0, -1};
    std::copy(unit, unit + 6, gt);
    return false;
}

int32_t EpsgCode(const OGRSpatialReference* given) {
    if (!given || given->IsEmpty()) return 0;
    OGRSpatialReference srs(*given);
    const auto codeOf = [](const OGRSpatialReference& s) {
        const char* authority = s.GetAuthorityName(nullptr);
        const char* code = s.GetAuthorityCode(nullptr);
        return authority && code && EQUAL(authority, "EPSG") ? int32_t(std::atoi(code)) : 0;
    };
    if (int32_t code = codeOf(srs)) return code;
    if (srs.AutoIdentifyEPSG() == OGRERR_NONE)
        if (int32_t code = codeOf(srs)) return code;
    // An ESRI ".prj" names no authority: a definition the database holds
    // identically (confidence 100) has the code.
    int matches = 0;
    int* confidence = nullptr;
    OGRSpatialReferenceH* found = srs.FindMatches(nullptr, &matches, &confidence);
    int32_t code = 0;
    if (matches >= 1 && confidence[0] >= 100)
        code = codeOf(*OGRSpatialReference::FromHandle(found[0]));
    OSRFreeSRSArray(found);
    CPLFree(confidence);
    return code;
}

// The no-data value of a band as the cells read in double precision hold it.
bool NodataOf(GDALRasterBand& band, double& value) {
    int has = 0;
    switch (band.GetRasterDataType()) {
    case GDT_Int64: value = double(band.GetNoDataValueAsInt64(&has)); break;
    case GDT_UInt64: value = double(band.GetNoDataValueAsUInt64(&has)); break;
    case GDT_Float32: value = double(float(band.GetNoDataValue(&has))); break;
    default: value = band.GetNoDataValue(&has); break;
    }
    return has != 0;
}

void ReplaceNodata(Matrix& m, GDALRasterBand& band, double nodata) {
    double fileNodata = 0;
    const bool has = NodataOf(band, fileNodata);
    double* cells = m.data();
    for (int64_t i = 0, n = m.count(); i < n; ++i)
        if (std::isnan(cells[i]) || (has && cells[i] == fileNodata)) cells[i] = nodata;
}

// A map stored south row first becomes north row first.
void FlipRows(Matrix& m) {
    for (int32_t top = 1, bottom = m.rows(); top < bottom; ++top, --bottom)
        std::swap_ranges(&m.at(top, 1), &m.at(top, 1) + m.cols(), &m.at(bottom, 1));
}

// Reads the band slice by slice straight into the matrix's cells.
bool ReadCells(GDALRasterBand& band, Matrix& m, ProgressSink* progress) {
    int blockCols = 0, blockRows = 0;
    band.GetBlockSize(&blockCols, &blockRows);
    blockRows = std::clamp(blockRows, 1, m.rows());
    const int64_t blocksPerSlice = std::max<int64_t>(1, kSliceCells / (int64_t(blockRows) * m.cols()));
    const int32_t sliceRows = int32_t(std::min<int64_t>(blocksPerSlice * blockRows, m.rows()));
    ProgressMeter meter(progress);
    meter.Step("read.grid: reading", m.rows());
    for (int32_t row = 0; row < m.rows(); row += sliceRows) {
        const int32_t n = std::min(sliceRows, m.rows() - row);
        if (band.RasterIO(GF_Read, 0, row, m.cols(), n, &m.at(row + 1, 1), m.cols(), n, GDT_Float64,
                          sizeof(double), GSpacing(sizeof(double)) * m.cols(), nullptr) != CE_None)
            return false;
        band.FlushCache(false);
        meter.At(row + n);
    }
    return true;
}

// --- writing

// The narrowest cell type holding every value of the block and the no-data
// value exactly.
GDALDataType NarrowestType(const Matrix& m, const Selection& b, double nodata) {
    bool integral = true, single = true;
    double lo = nodata, hi = nodata;
    const auto see = [&](double x) {
        if (integral && (!std::isfinite(x) || x != std::trunc(x) || (x == 0 && std::signbit(x))))
            integral = false;
        if (single && !(std::isinf(x) || (std::fabs(x) <= std::numeric_limits<float>::max() &&
                                          double(float(x)) == x)))
            single = false;
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    };
    see(nodata);
    for (int32_t r = b.rowFrom; r <= b.rowTo; ++r)
        for (int32_t c = b.colFrom; c <= b.colTo; ++c) see(m.at(r, c));
    if (integral) {
        const struct {
            GDALDataType type;
            double lo, hi;
        } ranges[] = {{GDT_Byte, 0, 255},
                      {GDT_Int16, -32768, 32767},
                      {GDT_UInt16, 0, 65535},
                      {GDT_Int32, -2147483648.0, 2147483647.0},
                      {GDT_UInt32, 0, 4294967295.0}};
        for (const auto& range : ranges)
            if (lo >= range.lo && hi <= range.hi) return range.type;
    }
    return single ? GDT_Float32 : GDT_Float64;
}

enum class GridFormat : uint8_t { None, GeoTiff, AsciiGrid };

GridFormat FormatOf(const std::string& path) {
    const size_t slash = path.rfind('/'), dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return GridFormat::None;
    std::string ext = path.substr(dot);
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".tif" || ext == ".tiff") return GridFormat::GeoTiff;
    if (ext == ".asc") return GridFormat::AsciiGrid;
    return GridFormat::None;
}

// Where the map lies: a transform and a coordinate system (empty for none).
struct Placement {
    double transform[6];
    OGRSpatialReference srs;
};

RasterStatus PlacementOf(const RasterWriteOptions& o, int32_t rows, Placement& p) {
    if (!o.like.empty()) {
        GDALDatasetUniquePtr like = OpenRaster(o.like);
        if (!like) return RasterStatus::LikeUnreadable;
        if (!Transform(*like, p.transform)) p.transform[3] = rows;
        if (const OGRSpatialReference* srs = like->GetSpatialRef()) p.srs = *srs;
        return RasterStatus::Done;
    }
    const double north = o.ymin + rows * o.cellSize;
    const double transform[6] = {o.xmin, o.cellSize, 0, north, 0, -o.cellSize};
    std::copy(transform, transform + 6, p.transform);
    if (o.epsg != 0 && (o.epsg < 0 || p.srs.importFromEPSG(o.epsg) != OGRERR_NONE))
        return RasterStatus::UnknownEpsg;
    return RasterStatus::Done;
}

// The block of m as a band of an in-memory dataset that reads the matrix's own
// cells (a block of a wider matrix through its row stride): nothing is copied.
GDALDatasetUniquePtr BlockAsDataset(const Matrix& m, const Selection& b, const Placement& p,
                                    bool withSrs, double nodata) {
    GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
    if (!memory) return nullptr;
    GDALDatasetUniquePtr ds(memory->Create("", b.colTo - b.colFrom + 1, b.rowTo - b.rowFrom + 1, 0,
                                           GDT_Float64, nullptr));
    if (!ds) return nullptr;
    char pointer[64], lineOffset[64];
    const double* first = m.data() + (int64_t(b.rowFrom - 1) * m.cols() + (b.colFrom - 1));
    std::snprintf(pointer, sizeof pointer, "DATAPOINTER=%p", static_cast<const void*>(first));
    std::snprintf(lineOffset, sizeof lineOffset, "LINEOFFSET=%lld", (long long)sizeof(double) * m.cols());
    const char* options[] = {pointer, "PIXELOFFSET=8", lineOffset, nullptr};
    if (ds->AddBand(GDT_Float64, const_cast<char**>(options)) != CE_None) return nullptr;
    double transform[6];
    std::copy(p.transform, p.transform + 6, transform);
    ds->SetGeoTransform(transform);
    if (withSrs && !p.srs.IsEmpty()) ds->SetSpatialRef(&p.srs);
    ds->GetRasterBand(1)->SetNoDataValue(nodata);
    return ds;
}

// GDAL's translation of the source into the file at `path`.
bool Translate(GDALDataset& source, GridFormat format, GDALDataType type, const std::string& path) {
    std::vector<const char*> args = {"-q", "-of", format == GridFormat::GeoTiff ? "GTiff" : "AAIGrid",
                                     "-ot", GDALGetDataTypeName(type)};
    if (format == GridFormat::GeoTiff) {
        const bool floating = type == GDT_Float32 || type == GDT_Float64;
        const char* predictor = floating ? "PREDICTOR=3" : "PREDICTOR=2";
        for (const char* option : {"COMPRESS=DEFLATE", predictor, "BIGTIFF=IF_SAFER"})
            args.insert(args.end(), {"-co", option});
    } else if (type == GDT_Float64) {
        args.insert(args.end(), {"-co", "SIGNIFICANT_DIGITS=17"});
    }
    args.push_back(nullptr);
    GDALTranslateOptions* options = GDALTranslateOptionsNew(const_cast<char**>(args.data()), nullptr);
    if (!options) return false;
    GDALDatasetH written = GDALTranslate(path.c_str(), GDALDataset::ToHandle(&source), options, nullptr);
    GDALTranslateOptionsFree(options);
    if (!written) return false;
    GDALClose(written);
    return true;
}

// The ".prj" an ASCII grid keeps its coordinate system in, beside it.
bool WriteProjectionFile(const std::string& gridPath, const OGRSpatialReference& srs) {
    char* wkt = nullptr;
    const char* const options[] = {"FORMAT=WKT1_ESRI", nullptr};
    if (srs.exportToWkt(&wkt, options) != OGRERR_NONE) {
        CPLFree(wkt);
        return false;
    }
    const std::string text(wkt);
    CPLFree(wkt);
    return WriteFileAtomically(gridPath.substr(0, gridPath.rfind('.')) + ".prj", text);
}

}  // namespace

RasterStatus ReadRasterGrid(const std::string& path, RasterGrid& grid) {
    GdalUse use;
    GDALDatasetUniquePtr ds = OpenRaster(path);
    if (!ds || ds->GetRasterCount() < 1) return RasterStatus::CannotRead;
    grid = {};
    grid.rows = ds->GetRasterYSize();
    grid.cols = ds->GetRasterXSize();
    grid.bands = ds->GetRasterCount();
    double gt[6];
    Transform(*ds, gt);
    grid.cellSizeX = std::hypot(gt[1], gt[4]);
    grid.cellSizeY = std::hypot(gt[2], gt[5]);
    // The extent bounds the four corners (a rotated grid's too).
    grid.xmin = grid.ymin = HUGE_VAL;
    grid.xmax = grid.ymax = -HUGE_VAL;
    for (const double col : {0.0, double(grid.cols)})
        for (const double row : {0.0, double(grid.rows)}) {
            const double x = gt[0] + col * gt[1] + row * gt[2], y = gt[3] + col * gt[4] + row * gt[5];
            grid.xmin = std::min(grid.xmin, x);
            grid.xmax = std::max(grid.xmax, x);
            grid.ymin = std::min(grid.ymin, y);
            grid.ymax = std::max(grid.ymax, y);
        }
    grid.hasNodata = NodataOf(*ds->GetRasterBand(1), grid.nodata);
    grid.epsg = EpsgCode(ds->GetSpatialRef());
    return RasterStatus::Done;
}

RasterRead ReadRasterBand(const std::string& path, int32_t band, double nodata, ProgressSink* progress) {
    GdalUse use;
    RasterRead out;
    GDALDatasetUniquePtr ds = OpenRaster(path);
    if (!ds || ds->GetRasterCount() < 1) {
        out.status = RasterStatus::CannotRead;
        return out;
    }
    out.bands = ds->GetRasterCount();
    if (band < 1 || band > out.bands) {
        out.status = RasterStatus::NoSuchBand;
        return out;
    }
    GDALRasterBand& cells = *ds->GetRasterBand(band);
    // The size is checked against the memory here, before a cell is read.
    std::unique_ptr<Matrix> m = NewUnsetMatrix(ds->GetRasterYSize(), ds->GetRasterXSize());
    if (!ReadCells(cells, *m, progress)) {
        out.status = RasterStatus::CannotRead;
        return out;
    }
    double gt[6];
    if (Transform(*ds, gt) && gt[5] > 0) FlipRows(*m);
    ReplaceNodata(*m, cells, nodata);
    out.matrix = std::move(m);
    return out;
}

RasterStatus WriteRasterFile(const std::string& path, const Matrix& m, const Selection& block,
                             const RasterWriteOptions& o) {
    const GridFormat format = FormatOf(path);
    if (format == GridFormat::None) return RasterStatus::UnknownFormat;
    GdalUse use;
    Placement placement;
    if (RasterStatus s = PlacementOf(o, block.rowTo - block.rowFrom + 1, placement); s != RasterStatus::Done)
        return s;
    // An ASCII grid's coordinate system goes to a ".prj" of the target's name,
    // written here: GDAL would name it after the temporary file.
    const bool asciiGrid = format == GridFormat::AsciiGrid;
    GDALDatasetUniquePtr source = BlockAsDataset(m, block, placement, !asciiGrid, o.nodata);
    if (!source) return RasterStatus::CannotCreate;
    AtomicFile file(path);
    if (!file.ok()) return RasterStatus::CannotCreate;
    GDALDataType type = NarrowestType(m, block, o.nodata);
    // Decimals in an ASCII grid carry the 17 digits that give a double back.
    if (asciiGrid && type == GDT_Float32) type = GDT_Float64;
    if (!Translate(*source, format, type, file.writingPath()) || use.failed() ||
        !file.commit())
        return RasterStatus::CannotCreate;
    if (asciiGrid && !placement.srs.IsEmpty() && !WriteProjectionFile(path, placement.srs))
        return RasterStatus::CannotCreate;
    return RasterStatus::Done;
}

}  // namespace zarn
