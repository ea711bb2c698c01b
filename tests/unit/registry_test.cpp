// registry_test.cpp: the internal function table as registered at start-up:
// order, parameters with their masks and defaults, and handlers.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "interp/context.h"
#include "interp/function_table.h"
#include "tests/test_context.h"

namespace zarn {
namespace {

// The 80 names in the order the table registers them at start-up; the listing check derives its
// expected text from this order, so moving, adding or dropping a name changes what ListNames must
// return.
const char* const kStartUpOrder[] = {
    "ls", "lf", "history", "quit", "load.workspace", "save.workspace", "help", "setnames", "norm",
    "rnorm", "rbinom", "rpois", "rexp", "runif", "table", "c", "t", "rep", "seq", "names", "size",
    "rowmeans", "colmeans", "rowsums", "colsums", "mean", "matrixmean", "sd", "sum", "max", "min",
    "summary", "rowsd", "colsd", "matrixsd", "rm", "rm.all", "rm.field", "list", "matrix.col",
    "matrix.row", "matrix", "pattern", "mat2xyz", "xyz2mat", "image", "pattern.edit", "plot.y",
    "plot", "set.seed", "library", "source", "getwd", "tick", "beep", "setwd", "str", "topo",
    "write", "read", "round", "abs", "replace", "frags", "autocor.jc", "autocor.mg",
    "autocor.mgxyz", "exec", "exp", "log", "sqrt", "subset", "language", "language.load",
    "language.get", "langmodel", "langmodel.get", "read.grid", "grid.info", "write.grid"};

// Every start-up name must resolve to an internal entry with a handler, and ListNames must print
// the chains in index order with each chain's names newest first.
TEST(Registry, AllInternalFunctionsInStartUpOrder) {
    TestContext ctx;
    // Checking the count first makes an added or dropped name fail here with a plain number rather
    // than as a long listing mismatch.
    ASSERT_EQ(std::size(kStartUpOrder), 80u);
    // Each chain lists its newest entry first, so the start-up order fixes ListNames.
    std::array<std::string, FunctionTable::kChains> chains;
    for (const char* name : kStartUpOrder) {
        // The chain index is the byte sum of the name modulo kChains, and reading bytes as
        // unsigned char keeps a byte above 127 from adding a negative amount; for example "ls"
        // sums 108 + 115 = 223 and lands in chain 223 % kChains.
        unsigned sum = 0;
        for (unsigned char c : std::string(name)) sum += c;
        // Inserting at position 0 puts each later name ahead of the earlier ones in its chain, and
        // every name carries the CRLF that ends it in the listing.
        chains[sum % FunctionTable::kChains].insert(0, std::string(name) + "\r\n");
        const FunctionEntry* e = ctx.functions->Lookup(name);
        // ASSERT rather than EXPECT, because the checks below dereference e, so a missing name has
        // to end the test here.
        ASSERT_NE(e, nullptr) << name;
        EXPECT_TRUE(e->internal) << name;
        EXPECT_TRUE(bool(e->handler)) << name;
    }
    std::string expected;
    // Chains are joined in index order; a chain that no name hashed to adds nothing.
    for (const std::string& chain : chains) expected += chain;
    EXPECT_EQ(ctx.functions->ListNames(), expected);
}

// The parameter line of the help text shows names, defaults and "null" defaults.
TEST(Registry, ParameterLists) {
    // Each case pairs a function with the parameter line of its help text: numeric defaults print
    // with six decimals, text defaults in quotes, a null default bare, and a parameter without a
    // default as its name alone.
    const struct {
        const char* name;
        const char* params;
    } cases[] = {
        {"seq", "function ( from, to, by= 1.000000)"},
        {"c", "function ( m)"},
        {"matrix", "function ( v, nr, nc, byrow= \"FALSE\")"},
        {"replace", "function ( m, in, out, else= null)"},
        {"subset", "function ( m, rows= null, cols= null)"},
        {"xyz2mat", "function ( rcv, over= \"FALSE\", defval= 0.000000)"},
        {"list", "function ( DEFINE)"},
        {"rm.field", "function ( list, field)"},
        {"help", "function ( Func= \"help\")"},
        {"set.seed", "function ( seed= null)"},
        {"library", "function ( name= \"\")"},
        {"log", "function ( d, base= 2.718282)"},
        {"source", "function ( file, ntimes= 1.000000, echo= \"FALSE\", ask= \"FALSE\", stop= \"TRUE\")"},
        {"read", "function ( file, header= \"FALSE\", sep= \"\", dec= \".\", thousand= \"\", skip= 0.000000,"
                 " comment= \"#\", skipblank= \"TRUE\")"},
        {"write", "function ( matrix, file, sep= \" \", dec= 3.000000, header= \"FALSE\")"},
        {"frags", "function ( m, cellsize, type= \"c(\"land\", \"class\")\", backgr= 999.000000, neighb= \"8\","
                  " edgedist= 0.000000, weight= null, bweight= 0.000000, proxdist= -1.000000)"},
        {"pattern", "function ( m, val, method= \"rand\", par= 1.000000, over= \"TRUE\")"},
        {"image", "function ( m, color= \"gray\", reverse= \"FALSE\", range= 0.000000, min= 0.000000)"},
        {"plot", "function ( x, y= null, type= \"l\")"},
        {"autocor.mgxyz", "function ( m, lag= null, cumulative= \"FALSE\", nsim= 0.000000, showall= \"FALSE\")"},
        {"ls", "function ()"},
        {"read.grid", "function ( file, band= 1.000000, nodata= 999.000000)"},
        {"grid.info", "function ( file)"},
        {"write.grid", "function ( m, file, like= \"\", cellsize= 1.000000, xmin= 0.000000, ymin= 0.000000,"
                       " epsg= 0.000000, nodata= 999.000000)"},
    };
    TestContext ctx;
    for (const auto& c : cases) {
        // The first line of the help text is dropped by cutting after its first CRLF; were there
        // none, npos + 2 would wrap to 1 and only the first character would be cut.
        const std::string help = ctx.functions->HelpText(c.name);
        EXPECT_EQ(help.substr(help.find("\r\n") + 2), c.params) << c.name;
    }
}

// The masks the behaviour names as in use, on the parameters that carry them.
TEST(Registry, Masks) {
    // Each case gives a function, a zero-based parameter index, the whole mask expected there and
    // whether that parameter repeats; masks shown ORed with kMaskWholeList are compared with that
    // flag included.
    const struct {
        const char* function;
        int param;
        uint16_t mask;
        bool repeating;
    } cases[] = {
        {"seq", 0, 3, false},        {"source", 0, 8, false},       {"quit", 0, 16, false},
        {"help", 0, 36, false},      {"str", 0, 320 | kMaskWholeList, false},        {"table", 0, 192, false},
        {"rep", 0, 203, false},      {"rep", 1, 67, false},         {"replace", 2, 2115, false},
        {"setnames", 1, 2184, false}, {"c", 0, 2251, true},         {"setnames", 0, 2507 | kMaskWholeList, false},
        {"list", 0, 1243, true},     {"rm.field", 1, 4, true},      {"rm.field", 0, 256 | kMaskWholeList, false},
        {"names", 0, 448 | kMaskWholeList, true},      {"size", 0, 451 | kMaskWholeList, true},
        {"sum", 0, 3139, true},      {"subset", 1, 3136, false},    {"library", 0, 4, false},
        {"matrix.col", 0, 192, true},
    };
    TestContext ctx;
    for (const auto& c : cases) {
        const FunctionEntry* e = ctx.functions->Lookup(c.function);
        ASSERT_NE(e, nullptr) << c.function;
        // Guards the index so a function with fewer parameters fails its case instead of reading
        // past the end of params.
        ASSERT_LT(c.param, int(e->params.size())) << c.function;
        EXPECT_EQ(e->params[c.param].mask, c.mask) << c.function << " " << c.param;
        EXPECT_EQ(e->params[c.param].repeating, c.repeating) << c.function << " " << c.param;
    }
}

}  // namespace
}  // namespace zarn
