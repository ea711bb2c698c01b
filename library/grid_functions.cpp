// grid_functions.cpp: raster map files: read.grid, grid.info and write.grid.
//
// File names are Latin-1 inside and go to the system in UTF-8.
#include <cmath>
#include <iterator>
#include <limits>

#include "interp/context.h"
#include "interp/messages.h"
#include "library/builtins.h"
#include "library/raster_file.h"
#include "library/work_progress.h"
#include "text/text_encoding.h"

namespace zarn {

namespace {

// The file name goes to the reader as UTF-8; the band is truncated to an integer, and the no-data
// value is passed unchanged.
void ReadGrid(BuiltinCall& call) {
    const std::string& file = call.Text("file");
    const double band = call.Number("band");
    FrontendProgress progress(call.ctx.ui());
    RasterRead r = ReadRasterBand(Latin1ToUtf8(file), TruncToInt32(band), call.Number("nodata"), &progress);
    // The message gives the valid range: asking for band 5 of a 3-band file shows "1 <= band <=
    // 3".
    if (r.status == RasterStatus::NoSuchBand)
        Refuse(kMsgValueRefused, NumberText(band), "1 <= band <= " + std::to_string(r.bands));
    // Any other status other than Done is reported as unreadable, naming the file as the user
    // wrote it.
    if (r.status != RasterStatus::Done) Refuse(kMsgCannotRead, file);
    call.Return(std::move(r.matrix), Kind::Matrix);
}

void GridInfo(BuiltinCall& call) {
    const std::string& file = call.Text("file");
    RasterGrid g;
    if (ReadRasterGrid(Latin1ToUtf8(file), g) != RasterStatus::Done) Refuse(kMsgCannotRead, file);
    // The order of these entries is the order of the result's columns.
    const struct {
        const char* name;
        double value;
    } columns[] = {
        {"nrows", double(g.rows)},
        {"ncols", double(g.cols)},
        {"cellsize.x", g.cellSizeX},
        {"cellsize.y", g.cellSizeY},
        {"xmin", g.xmin},
        {"ymin", g.ymin},
        {"xmax", g.xmax},
        {"ymax", g.ymax},
        // A file without a no-data value: not a number, which no cell read equals.
        {"nodata", g.hasNodata ? g.nodata : std::numeric_limits<double>::quiet_NaN()},
        {"bands", double(g.bands)},
        {"epsg", double(g.epsg)},
    };
    // The matrix width comes from the entry count, so a new entry here adds a column with no other
    // change.
    auto info = NewMatrix(1, int64_t(std::size(columns)));
    for (int32_t c = 1; c <= info->cols(); ++c) {
        // Matrix columns count from 1 and the array from 0, hence c - 1.
        info->at(1, c) = columns[c - 1].value;
        info->SetColName(c, columns[c - 1].name);
    }
    call.Return(std::move(info), Kind::Matrix);
}

void WriteGrid(BuiltinCall& call) {
    const Operand& arg = call.Arg("m");
    const Matrix* m = AsMatrix(arg.object);
    if (!m) Refuse(kMsgParamType, "m", "write.grid");
    const std::string& file = call.Text("file");
    const std::string& like = call.Text("like");
    RasterWriteOptions o;
    o.like = Latin1ToUtf8(like);
    o.cellSize = call.Number("cellsize");
    o.xmin = call.Number("xmin");
    o.ymin = call.Number("ymin");
    o.nodata = call.Number("nodata");
    // The double is kept for the message; the writer gets the truncated integer.
    const double epsg = call.Number("epsg");
    o.epsg = TruncToInt32(epsg);
    // Only without a "like" file must the cell size be positive and finite, which also refuses NaN
    // and infinity; with one, it passes on unchecked.
    if (like.empty() && !(o.cellSize > 0 && std::isfinite(o.cellSize)))
        Refuse(kMsgValueRefused, NumberText(o.cellSize), "cellsize > 0");
    // Only the bounded selection of m is written.
    switch (WriteRasterFile(Latin1ToUtf8(file), *m, BoundedSelection(arg, *m), o)) {
    case RasterStatus::Done: break;
    case RasterStatus::UnknownFormat: Refuse(kMsgValueNotAllowed, "file", ".tif, .tiff, .asc");
    case RasterStatus::LikeUnreadable: Refuse(kMsgCannotRead, like);
    case RasterStatus::UnknownEpsg: Refuse(kMsgValueRefused, NumberText(epsg), "epsg");
    // Each listed status has its own message, and every other failure is reported as the file not
    // being creatable.
    default: Refuse(kMsgCannotCreate, file);
    }
    // write.grid gives back no value.
    call.SetResultKind(Kind::Nothing);
}

}  // namespace

// Both read.grid and write.grid take 999 as the default no-data value; an empty "like" means no
// file to copy from.
BuiltinTable GridFunctions() {
    return {
        {"read.grid", Kind::Matrix, "Read a band of a raster map file (GeoTIFF, ESRI ASCII grid...) as a matrix.",
         {Req("file", kString), Def("band", kNumber, 1), Def("nodata", kNumber, 999)},
         ReadGrid},
        {"grid.info", Kind::Matrix,
         "Size, cell size, extent, no-data value, bands and EPSG code of a raster map file.",
         {Req("file", kString)},
         GridInfo},
        {"write.grid", Kind::Nothing, "Write a matrix as a raster map file (GeoTIFF .tif or ESRI ASCII grid .asc).",
         {Req("m", kNumMatrix), Req("file", kString), Def("like", kString, ""), Def("cellsize", kNumber, 1),
          Def("xmin", kNumber, 0), Def("ymin", kNumber, 0), Def("epsg", kNumber, 0), Def("nodata", kNumber, 999)},
         WriteGrid},
    };
}

}  // namespace zarn
