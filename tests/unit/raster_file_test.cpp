// Raster map files: rasters the tests make through GDAL, read back with
// read.grid and grid.info; write.grid -> read.grid round trips; frags of a
// read map; the refusals, and that a refused write leaves the folder as it was.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include "interp/variable_table.h"
#include "values/list.h"
#include "tests/unit/console_session.h"
#include "tests/unit/scratch_folder.h"

namespace zarn {
namespace {

// A raster to make: every band holds rows x cols cells, row 0 the first stored.
struct RasterSpec {
    const char* driver;  // "GTiff" or "AAIGrid"
    GDALDataType type;
    int rows, cols;
    std::vector<std::vector<double>> bands;
    double transform[6];
    int epsg;  // 0: none
    bool hasNodata;
    double nodata;
};

// Builds the raster in GDAL's in-memory MEM driver and then has the target driver copy it to
// `path`. Copying is needed because some drivers, AAIGrid among them, can only write a file
// through CreateCopy. An ASSERT that fails here returns only from MakeRaster, so the caller
// carries on.
void MakeRaster(const std::string& path, const RasterSpec& s) {
    // The static is initialised once, so GDALAllRegister runs on the first call only; the comma
    // expression just gives the static a value.
    static const bool registered = (GDALAllRegister(), true);
    (void)registered;
    GDALDriver* memory = GetGDALDriverManager()->GetDriverByName("MEM");
    // GDAL takes the x size before the y size, so cols comes before rows. The band count is the
    // number of cell vectors in the spec.
    GDALDatasetUniquePtr ds(memory->Create("", s.cols, s.rows, int(s.bands.size()), s.type, nullptr));
    ASSERT_TRUE(ds);
    double transform[6];
    // SetGeoTransform takes a non-const pointer, and the spec's array is const, so the values are
    // copied first.
    std::copy(s.transform, s.transform + 6, transform);
    ds->SetGeoTransform(transform);
    OGRSpatialReference srs;
    if (s.epsg) {
        // An EPSG code that GDAL cannot import stops the raster from being made.
        ASSERT_EQ(srs.importFromEPSG(s.epsg), OGRERR_NONE);
        ds->SetSpatialRef(&srs);
    }
    for (size_t b = 0; b < s.bands.size(); ++b) {
        GDALRasterBand* band = ds->GetRasterBand(int(b) + 1);
        // RasterIO takes a non-const buffer even for writes, so each band's cells are copied.
        std::vector<double> cells = s.bands[b];
        // Each band must hold exactly rows × cols values; a 2 × 3 spec needs 6.
        ASSERT_EQ(cells.size(), size_t(s.rows) * s.cols);
        // Writes the whole band from a Float64 buffer, and GDAL converts each value to the band's
        // own type. Cell 0 goes to the first stored row, which the geotransform may place north or
        // south.
        ASSERT_EQ(band->RasterIO(GF_Write, 0, 0, s.cols, s.rows, cells.data(), s.cols, s.rows, GDT_Float64,
                                 0, 0, nullptr),
                  CE_None);
        // A spec with hasNodata false never sets a no-data value, so grid.info reports NaN for it.
        if (s.hasNodata) band->SetNoDataValue(s.nodata);
    }
    // The copy is non-strict. The file is complete once `out` is destroyed at the end of the
    // function.
    GDALDatasetUniquePtr out(GetGDALDriverManager()->GetDriverByName(s.driver)->CreateCopy(
        path.c_str(), ds.get(), false, nullptr, nullptr, nullptr));
    ASSERT_TRUE(out);
}

class RasterFile : public ScratchFolderTest {
protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        // Makes the session's working folder the scratch folder, so the bare file names in
        // statements find the files made through Path.
        ASSERT_EQ(s.Run("setwd(\"" + dir_.string() + "\")"), 0);
    }

    // Cells treats a null result from here as a matrix with no rows.
    const Matrix* Var(const char* name) { return AsMatrix(s.ctx.globals->Find(name)); }

    // The matrix variable `name` as rows of cells.
    std::vector<std::vector<double>> Cells(const char* name) {
        std::vector<std::vector<double>> out;
        const Matrix* m = Var(name);
        if (!m) return out;
        // Matrix indices start at 1, row before column.
        for (int32_t r = 1; r <= m->rows(); ++r) {
            out.emplace_back();
            for (int32_t c = 1; c <= m->cols(); ++c) out.back().push_back(m->at(r, c));
        }
        return out;
    }

    // Lists only the top level of the folder, by name, so that stray or temporary files show up in
    // set comparisons.
    std::set<std::string> FolderEntries() const {
        std::set<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir_)) names.insert(e.path().filename().string());
        return names;
    }

    ConsoleSession<LineRecorder> s;
};

using Rows = std::vector<std::vector<double>>;

// Each case makes a file, reads it with the statement, and checks the cells and every column of
// grid.info.
TEST_F(RasterFile, ReadsTheBandsAndGridsGdalMakes) {
    const struct Case {
        const char* file;
        RasterSpec spec;
        const char* call;
        Rows expected;
        // Example from the first case: the geotransform gives ymin 4000060 − 2 × 30 = 4000000 and
        // xmax 500000 + 3 × 30 = 500090. Its no-data cells read back as 999 unless `nodata` gives
        // another code.
        std::vector<double> info;  // nrows .. epsg; a NaN nodata: the file has none
    } cases[] = {
        {"landcover.tif",
         {"GTiff", GDT_Byte, 2, 3, {{1, 0, 2, 3, 3, 0}}, {500000, 30, 0, 4000060, 0, -30}, 32630, true, 0},
         "read.grid(\"landcover.tif\")",
         {{1, 999, 2}, {3, 3, 999}},
         {2, 3, 30, 30, 500000, 4000000, 500090, 4000060, 0, 1, 32630}},
        {"landcover.tif",
         {"GTiff", GDT_Byte, 2, 3, {{1, 0, 2, 3, 3, 0}}, {500000, 30, 0, 4000060, 0, -30}, 32630, true, 0},
         "read.grid(\"landcover.tif\", nodata = -5)",
         {{1, -5, 2}, {3, 3, -5}},
         {2, 3, 30, 30, 500000, 4000000, 500090, 4000060, 0, 1, 32630}},
        // Geographic, decimals, no no-data value.
        {"rain.tif",
         {"GTiff", GDT_Float32, 2, 2, {{0.5, -1.25, 1e6, 3}}, {-3.5, 0.25, 0, 41, 0, -0.5}, 4326, false, 0},
         "read.grid(\"rain.tif\")",
         {{0.5, -1.25}, {1e6, 3}},
         {2, 2, 0.25, 0.5, -3.5, 40, -3, 41, NAN, 1, 4326}},
        // The second of two bands.
        {"two.tif",
         {"GTiff", GDT_Int16, 1, 3, {{1, 2, 3}, {-7, 8, -9}}, {0, 10, 0, 10, 0, -10}, 0, true, -9},
         "read.grid(\"two.tif\", band = 2, nodata = 0)",
         {{-7, 8, 0}},
         {1, 3, 10, 10, 0, 0, 30, 10, -9, 2, 0}},
        // An ESRI ASCII grid with its ".prj".
        {"heights.asc",
         {"AAIGrid", GDT_Int32, 2, 2, {{100, -9999, 250, 300}}, {1000, 25, 0, 2050, 0, -25}, 32630, true, -9999},
         "read.grid(\"heights.asc\")",
         {{100, 999}, {250, 300}},
         {2, 2, 25, 25, 1000, 2000, 1050, 2050, -9999, 1, 32630}},
        // Stored south row first: row 1 is still the northern row.
        {"southup.tif",
         {"GTiff", GDT_Byte, 3, 1, {{1, 2, 3}}, {0, 1, 0, 100, 0, 1}, 0, false, 0},
         "read.grid(\"southup.tif\")",
         {{3}, {2}, {1}},
         {3, 1, 1, 1, 0, 100, 1, 103, NAN, 1, 0}},
    };
    // The names grid.info's columns must have, in order; the `info` values of each case follow the
    // same order.
    const char* const columns[] = {"nrows", "ncols", "cellsize.x", "cellsize.y", "xmin", "ymin",
                                   "xmax",  "ymax",  "nodata",     "bands",      "epsg"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        // landcover.tif is made twice. Removing it first means a failed MakeRaster cannot leave
        // the previous case's file to be read.
        std::filesystem::remove(Path(c.file));
        MakeRaster(Path(c.file), c.spec);
        // Run returns 0 on success and a message number otherwise, as the refusals test relies on.
        ASSERT_EQ(s.Run(std::string("r <- ") + c.call), 0);
        EXPECT_EQ(Cells("r"), c.expected);
        ASSERT_EQ(s.Run(std::string("i <- grid.info(\"") + c.file + "\")"), 0);
        const Matrix* info = Var("i");
        ASSERT_NE(info, nullptr);
        ASSERT_EQ(info->rows(), 1);
        ASSERT_EQ(info->cols(), 11);
        for (int32_t k = 1; k <= 11; ++k) {
            EXPECT_EQ(info->GetColName(k), columns[k - 1]);
            const double want = c.info[size_t(k - 1)];
            // NaN never compares equal, so an expected NaN is checked with isnan instead.
            if (std::isnan(want))
                EXPECT_TRUE(std::isnan(info->at(1, k))) << columns[k - 1];
            else
                EXPECT_DOUBLE_EQ(info->at(1, k), want) << columns[k - 1];
        }
    }
}

// What write.grid writes, read.grid gives back cell for cell, in either format
// and in whatever cell type the values need.
TEST_F(RasterFile, WrittenMapsReadBackExactly) {
    // Every matrix holds 999. It is read back with nodata = 999, so no-data cells come back as the
    // value that was written.
    const char* const matrices[] = {
        "matrix.row(c(1, 2, 999), c(0, 255, 3))",            // bytes, then 16 bits for the no-data value
        "matrix.row(c(-3, 70000, 1), c(2, 999, -2147483648))", // 32 bits
        "matrix.row(c(4294967295, 0), c(1, 5))",              // unsigned 32 bits
        "matrix.row(c(0.5, -0.25, 2^100), c(999, 2, 3))",     // single precision holds these
        "matrix.row(c(0.1, 1/3, -10^300), c(123456789.123, 999, 2.5))",
    };
    // ".TIFF" shows that an upper-case extension is accepted.
    for (const char* ext : {".tif", ".asc", ".TIFF"}) {
        for (const char* m : matrices) {
            SCOPED_TRACE(std::string(m) + ext);
            const std::string file = std::string("map") + ext;
            ASSERT_EQ(s.Run(std::string("m <- ") + m), 0);
            // With 2 rows of 2.5 cells from ymin 20, ymax is 25. With 3 columns from xmin −10,
            // xmax is −2.5.
            ASSERT_EQ(s.Run("write.grid(m, \"" + file + "\", cellsize = 2.5, xmin = -10, ymin = 20, epsg = 4326)"),
                      0);
            ASSERT_EQ(s.Run("r <- read.grid(\"" + file + "\", nodata = 999)"), 0);
            EXPECT_EQ(Cells("r"), Cells("m"));
            // No-data cells are no-data in the file: another code shows them.
            ASSERT_EQ(s.Run("r <- read.grid(\"" + file + "\", nodata = -77)"), 0);
            // Reading again with another code proves the 999 cells were stored as no-data and not
            // as plain values.
            const Rows read = Cells("r"), given = Cells("m");
            for (size_t i = 0; i < given.size(); ++i)
                for (size_t j = 0; j < given[i].size(); ++j)
                    EXPECT_EQ(read[i][j], given[i][j] == 999 ? -77 : given[i][j]);
            ASSERT_EQ(s.Run("i <- grid.info(\"" + file + "\")"), 0);
            const Matrix* info = Var("i");
            // The nodata column reads 999, the value write.grid marked as no-data.
            const double expected[] = {2, double(given[0].size()), 2.5, 2.5, -10, 20,
                                       -10 + 2.5 * double(given[0].size()), 25, 999, 1, 4326};
            for (int32_t k = 1; k <= 11; ++k) EXPECT_DOUBLE_EQ(info->at(1, k), expected[k - 1]) << k;
        }
    }
    // Only the maps are left, each ".asc" with its ".prj": no temporary file.
    EXPECT_EQ(FolderEntries(), (std::set<std::string>{"map.tif", "map.asc", "map.prj", "map.TIFF"}));
}

// base.tif is 2 × 2 cells of 10 units at origin (300000, 4500000) in EPSG 25830. The selected
// block m[2:3, 2:3] is {{5, 6}, {8, 9}}.
TEST_F(RasterFile, WritesTheSelectedBlockWhereTheLikeRasterLies) {
    MakeRaster(Path("base.tif"),
               {"GTiff", GDT_Byte, 2, 2, {{1, 2, 3, 4}}, {300000, 10, 0, 4500000, 0, -10}, 25830, false, 0});
    ASSERT_EQ(s.Run("m <- matrix.row(c(1, 2, 3), c(4, 5, 6), c(7, 8, 9))"), 0);
    for (const char* file : {"block.tif", "block.asc"}) {
        SCOPED_TRACE(file);
        // cellsize = 99 is passed on purpose: the like raster's georeferencing must win over it.
        ASSERT_EQ(s.Run(std::string("write.grid(m[2:3, 2:3], \"") + file + "\", like = \"base.tif\", cellsize = 99)"),
                  0);
        ASSERT_EQ(s.Run(std::string("r <- read.grid(\"") + file + "\")"), 0);
        EXPECT_EQ(Cells("r"), (Rows{{5, 6}, {8, 9}}));
        ASSERT_EQ(s.Run(std::string("i <- grid.info(\"") + file + "\")"), 0);
        const Matrix* info = Var("i");
        EXPECT_EQ(info->at(1, 3), 10);         // cellsize.x of the like raster, not the parameter
        EXPECT_EQ(info->at(1, 5), 300000);     // xmin
        EXPECT_EQ(info->at(1, 8), 4500000);    // ymax
        EXPECT_EQ(info->at(1, 11), 25830);     // epsg
    }
}

// A land-cover map read from a GeoTIFF (no-data 0) and the same map read from
// text (background 999) give frags the same landscape.
TEST_F(RasterFile, FragsOfAReadMapEqualFragsOfTheSameMapFromText) {
    // A 12 × 15 map of classes 0 to 3, where 0 is no-data in the GeoTIFF and is written as 999 in
    // the text file.
    const int rows = 12, cols = 15;
    std::vector<double> cells;
    std::ofstream text(Path("landcover.txt"));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            // Example: r = 1, c = 2 gives (7 + 6 + 2) % 4 = 3.
            const int v = (r * 7 + c * 3 + (r * c) % 5) % 4;  // 0 is no-data
            cells.push_back(v);
            text << (v == 0 ? 999 : v) << (c + 1 < cols ? " " : "\n");
        }
    }
    // Closing flushes the text so that the interpreter's read sees every row.
    text.close();
    MakeRaster(Path("landcover.tif"),
               {"GTiff", GDT_Byte, rows, cols, {cells}, {0, 30, 0, 360, 0, -30}, 32630, true, 0});
    ASSERT_EQ(s.Run("g <- read.grid(\"landcover.tif\"); t <- read(\"landcover.txt\")"), 0);
    // read.grid gives no-data cells 999 by default, so the two matrices match cell for cell.
    EXPECT_EQ(Cells("g"), Cells("t"));
    // i[3] is cellsize.x, 30 here, so both frags calls use the same cell size.
    ASSERT_EQ(s.Run("i <- grid.info(\"landcover.tif\"); fg <- frags(g, i[3]); ft <- frags(t, 30)"), 0);
    // A name that is not a list prints nothing, which is why fg is first checked to be non-empty;
    // otherwise two empty results would compare equal.
    const auto printed = [&](const char* name) {
        std::vector<std::string> lines;
        const List* l = AsList(s.ctx.globals->Find(name));
        if (l) l->PrintFields(1, l->FieldCount(), lines);
        return lines;
    };
    EXPECT_FALSE(printed("fg").empty());
    EXPECT_EQ(printed("fg"), printed("ft"));
}

TEST_F(RasterFile, RefusalsNameTheFileOrTheValueAndLeaveTheFolderAlone) {
    // Two bands of 1 × 2 cells, so the band range the refusals name is 1 to 2.
    MakeRaster(Path("two.tif"), {"GTiff", GDT_Byte, 1, 2, {{1, 2}, {3, 4}}, {0, 1, 0, 1, 0, -1}, 0, false, 0});
    // A GeoTIFF cut short: its header promises strips the file no longer holds.
    MakeRaster(Path("cut.tif"), {"GTiff", GDT_Byte, 64, 64, {std::vector<double>(64 * 64, 7)}, {0, 1, 0, 64, 0, -1},
                                 0, false, 0});
    // Halving the file keeps the header but drops strip data it points to.
    std::filesystem::resize_file(Path("cut.tif"), std::filesystem::file_size(Path("cut.tif")) / 2);
    std::ofstream(Path("notes.txt")) << "not a raster\n";
    // A directory whose name looks like a raster file.
    std::filesystem::create_directory(Path("folder.tif"));
    // A header that promises more cells than any memory holds.
    std::ofstream(Path("huge.asc")) << "ncols 100000\nnrows 100000\nxllcorner 0\nyllcorner 0\ncellsize 1\n1 2 3\n";
    ASSERT_EQ(s.Run("m <- matrix.row(c(1, 2), c(3, 4))"), 0);
    ASSERT_EQ(s.Run("write.grid(m, \"kept.tif\")"), 0);
    // The size is recorded so the refused writes to kept.tif can be shown to leave it unchanged.
    const auto keptSize = std::filesystem::file_size(Path("kept.tif"));

    const struct {
        const char* statement;
        // The number Run must return, followed by the two texts the message is expected to leave
        // in ctx.params.
        int message;
        const char* first;
        const char* second;
    } cases[] = {
        {"read.grid(\"missing.tif\")", 137, "missing.tif", ""},
        {"read.grid(\"notes.txt\")", 137, "notes.txt", ""},
        {"read.grid(\"cut.tif\")", 137, "cut.tif", ""},
        {"read.grid(\"folder.tif\")", 137, "folder.tif", ""},
        {"grid.info(\"missing.tif\")", 137, "missing.tif", ""},
        {"read.grid(\"two.tif\", band = 3)", 120, "3", "1 <= band <= 2"},
        {"read.grid(\"two.tif\", band = 0)", 120, "0", "1 <= band <= 2"},
        {"write.grid(m, \"kept.tif\", like = \"missing.tif\")", 137, "missing.tif", ""},
        {"write.grid(m, \"kept.tif\", epsg = 999999)", 120, "999999", "epsg"},
        {"write.grid(m, \"kept.tif\", cellsize = 0)", 120, "0", "cellsize > 0"},
        {"write.grid(m, \"kept.png\")", 50, "file", ".tif, .tiff, .asc"},
        {"write.grid(m, \"nofolder/new.tif\")", 136, "nofolder/new.tif", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // A refused statement returns its message number and fills params with the file or value
        // it names.
        EXPECT_EQ(s.Run(c.statement), c.message);
        EXPECT_EQ(s.ctx.params.first, c.first);
        EXPECT_EQ(s.ctx.params.second, c.second);
    }
    // Refused before a cell is read.
    EXPECT_EQ(s.Run("read.grid(\"huge.asc\")"), 5);
    EXPECT_EQ(s.ctx.params.first, "Not enough memory for a matrix of 10000000000 cells");

    EXPECT_EQ(std::filesystem::file_size(Path("kept.tif")), keptSize);
    // The exact folder listing shows that no refused write, nofolder/new.tif included, created a
    // file or folder.
    EXPECT_EQ(FolderEntries(),
              (std::set<std::string>{"two.tif", "cut.tif", "notes.txt", "folder.tif", "huge.asc", "kept.tif"}));
}

}  // namespace
}  // namespace zarn
