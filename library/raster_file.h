// raster_file.h: georeferenced raster maps (GeoTIFF, ESRI ASCII grids and
// every other format GDAL reads) to and from numeric matrices. The one unit
// that speaks to GDAL; paths are in the system's encoding.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "analysis/progress.h"
#include "values/matrix.h"

namespace zarn {

enum class RasterStatus : uint8_t {
    Done,
    CannotRead,      // missing, not a regular file, or no raster GDAL can read
    NoSuchBand,      // the band lies outside 1..bands
    CannotCreate,    // the target (or its side file) could not be written
    UnknownFormat,   // an extension other than .tif, .tiff, .asc
    LikeUnreadable,  // the raster whose georeferencing was to be copied
    UnknownEpsg,     // an EPSG code the coordinate system database lacks
};

// What a raster file says of its grid. A file without georeferencing is taken
// as cells of size 1 with the lower-left corner at 0, 0.
struct RasterGrid {
    int32_t rows = 0, cols = 0, bands = 0;
    double cellSizeX = 1, cellSizeY = 1;
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
    bool hasNodata = false;  // of the first band
    double nodata = 0;
    int32_t epsg = 0;  // 0 when the coordinate system is unknown or has no EPSG code
};

RasterStatus ReadRasterGrid(const std::string& path, RasterGrid& grid);

struct RasterRead {
    RasterStatus status = RasterStatus::Done;
    int32_t bands = 0;
    std::unique_ptr<Matrix> matrix;
};

// The cells of a band, row 1 the northern row; no-data cells (and cells that
// are not a number) become `nodata`. A map the memory cannot hold raises the
// matrix's Fault before a cell is read; the progress sink may stop the read.
RasterRead ReadRasterBand(const std::string& path, int32_t band, double nodata,
                          ProgressSink* progress);

struct RasterWriteOptions {
    std::string like;  // a raster whose georeferencing is copied; empty: the fields below
    double cellSize = 1, xmin = 0, ymin = 0;  // square cells, lower-left corner
    int32_t epsg = 0;                         // 0: no coordinate system
    double nodata = 999;                      // cells equal to it are no-data
};

// Writes the block of m as a single-band raster in the narrowest cell type that
// holds every value exactly: GeoTIFF (compressed) for ".tif" and ".tiff", ESRI
// ASCII grid (with its ".prj" beside it when there is a coordinate system) for
// ".asc". The file is written whole or not at all.
RasterStatus WriteRasterFile(const std::string& path, const Matrix& m, const Selection& block,
                             const RasterWriteOptions& options);

}  // namespace zarn
