// registry.cpp: the table of internal functions (result kind, built-in English
// description, parameters) and their registration in the fixed start-up order.
#include <numbers>
#include <string_view>
#include <vector>

#include "interp/context.h"
#include "library/builtins.h"

namespace zarn {

namespace {

// Parameter masks: value-kind bits plus the two flags.
constexpr uint16_t kNumber = Accepts(Kind::Integer) | Accepts(Kind::Real);
constexpr uint16_t kName = Accepts(Kind::Name);
constexpr uint16_t kString = Accepts(Kind::String);
constexpr uint16_t kBoolean = Accepts(Kind::Boolean);
constexpr uint16_t kLines = Accepts(Kind::Lines);
constexpr uint16_t kNumMatrix = Accepts(Kind::Matrix);
constexpr uint16_t kStringMatrix = Accepts(Kind::MatrixString);
constexpr uint16_t kAnyMatrix = kNumMatrix | kStringMatrix;
constexpr uint16_t kList = Accepts(Kind::List);
constexpr uint16_t kMixed = kMaskMixed;
constexpr uint16_t kScalar = kMaskScalarAsMatrix;

struct ParamRow {
    std::string_view name;
    uint16_t mask = 0;
    bool hasDefault = false;
    double number = 0;
    std::string_view text = {};
    bool repeating = false;
};

ParamRow Req(std::string_view name, uint16_t mask) { return {.name = name, .mask = mask}; }
ParamRow Def(std::string_view name, uint16_t mask, double number) {
    return {.name = name, .mask = mask, .hasDefault = true, .number = number};
}
ParamRow Def(std::string_view name, uint16_t mask, std::string_view text) {
    return {.name = name, .mask = mask, .hasDefault = true, .text = text};
}
// Absent unless given: the mixed bit makes the default kind "nothing" and shows it as null.
ParamRow Null(std::string_view name, uint16_t mask) {
    return {.name = name, .mask = uint16_t(mask | kMixed), .hasDefault = true};
}
ParamRow Rep(std::string_view name, uint16_t mask) {
    return {.name = name, .mask = mask, .repeating = true};
}

struct FunctionRow {
    std::string_view name;
    Kind resultKind;
    std::string_view description;
    std::vector<ParamRow> params;
};

std::vector<FunctionRow> InternalFunctions() {
    const std::vector<ParamRow> image = {Req("m", kNumMatrix), Def("color", kString, "gray"),
                                         Def("reverse", kBoolean, "FALSE"), Def("range", kNumber, 0),
                                         Def("min", kNumber, 0)};
    return {
        {"ls", Kind::MatrixString, "List the variables.", {}},
        {"lf", Kind::Lines, "Show the names of all available functions.", {}},
        {"history", Kind::Nothing, "Show last input command.", {}},
        {"quit", Kind::Nothing, "Sale de ZARN.",
         {Def("confirm", kBoolean, "TRUE")}},
        {"load.workspace", Kind::Nothing, "Load a pre-saved workspace",
         {Req("file", kString)}},
        {"save.workspace", Kind::Nothing, "Save variables to a file",
         {Req("file", kString)}},
        {"help", Kind::Lines, "Shows help for a function.",
         {Def("Func", kName | kLines, "help")}},
        {"setnames", Kind::Nothing, "Set column names of a matrix.",
         {Req("p1", kNumber | kString | kAnyMatrix | kList | kScalar),
          Req("names", kString | kStringMatrix | kScalar)}},
        {"norm", Kind::Matrix, "Random generation of a number with Normal distribution.",
         {Req("mean", kNumber), Def("sd", kNumber, 1)}},
        {"rnorm", Kind::Matrix, "Random generation of numbers with Normal distribution.",
         {Req("n", kNumber), Req("mean", kNumber), Def("sd", kNumber, 1)}},
        {"rbinom", Kind::Matrix, "Random generation numbers with distribution binomial.",
         {Req("n", kNumber), Req("size", kNumber), Def("prob", kNumber, 0.5)}},
        {"rpois", Kind::Matrix, "Random generation of numbers with Poison distribution.",
         {Req("n", kNumber), Req("lambda", kNumber)}},
        {"rexp", Kind::Matrix, "Random generation numbers with Exponential distribution.",
         {Req("n", kNumber), Def("ratio", kNumber, 1)}},
        {"runif", Kind::Matrix, "Random generation numbers with distribution uniform.",
         {Req("n", kNumber), Def("min", kNumber, 0), Def("max", kNumber, 1)}},
        {"table", Kind::Matrix, "Table of frequency distribution.",
         {Req("var", kAnyMatrix), Def("range", kNumber, 0), Def("min", kNumber, 0)}},
        {"c", Kind::Matrix, "It gives back a vector with the introduced values.",
         {Rep("m", kNumber | kString | kAnyMatrix | kScalar)}},
        {"t", Kind::Matrix, "Transposed of the matrix.",
         {Rep("matrix", kAnyMatrix)}},
        {"rep", Kind::Matrix, "Repeat the object x  n times",
         {Req("x", kNumber | kString | kAnyMatrix), Req("times", kNumber | kNumMatrix)}},
        {"seq", Kind::Matrix, "Generate regular sequences",
         {Req("from", kNumber), Req("to", kNumber), Def("by", kNumber, 1)}},
        {"names", Kind::MatrixString, "Shows the names of a variable.",
         {Rep("m", kAnyMatrix | kList)}},
        {"size", Kind::Matrix, "Size of the matrix.",
         {Rep("m", kNumber | kAnyMatrix | kList)}},
        {"rowmeans", Kind::Matrix, "Average of the values of the rows of the matrices.",
         {Rep("m", kNumMatrix)}},
        {"colmeans", Kind::Matrix, "Average of the values of the columns of the matrices.",
         {Rep("m", kNumMatrix)}},
        {"rowsums", Kind::Matrix, "Suma los valores de las filas de las matrices.",
         {Rep("m", kNumMatrix)}},
        {"colsums", Kind::Matrix, "Suma los valores de las columnas de las matrices.",
         {Rep("m", kNumMatrix)}},
        {"mean", Kind::Matrix, "Mean of values.",
         {Rep("m", kNumber | kNumMatrix | kScalar | kMixed)}},
        {"matrixmean", Kind::Matrix, "Average of the values of the matrix.",
         {Rep("m", kNumMatrix)}},
        {"sd", Kind::Matrix, "Standard deviation of the introduced values.",
         {Rep("m", kNumber | kNumMatrix | kScalar | kMixed)}},
        {"sum", Kind::Matrix, "Sum all values.",
         {Rep("m", kNumber | kNumMatrix | kScalar | kMixed)}},
        {"max", Kind::Matrix, "Returns the greater of numeric values.",
         {Rep("m", kNumber | kNumMatrix | kScalar | kMixed)}},
        {"min", Kind::Matrix, "Returns the smaller value of a numeric object (vector, matrix,...)",
         {Rep("m", kNumber | kNumMatrix | kScalar | kMixed)}},
        {"summary", Kind::Matrix, "Sum, mean, standard deviation, maximum, minimum and count of the values.",
         {Rep("m", kNumber | kNumMatrix | kScalar | kMixed)}},
        {"rowsd", Kind::Matrix, "Standard deviation of the values of the rows of the matrices.",
         {Rep("m", kNumMatrix)}},
        {"colsd", Kind::Matrix, "Compute standard deviation of numeric objects by colunms.",
         {Rep("m", kNumMatrix)}},
        {"matrixsd", Kind::Matrix, "Standard deviation of the values of the matrices.",
         {Rep("m", kNumMatrix)}},
        // Text lines too: a variable holding a user function's body is removed with it.
        {"rm", Kind::Lines, "Remove a variable",
         {Rep("p1", kNumber | kName | kString | kLines | kAnyMatrix | kList | kMixed)}},
        {"rm.all", Kind::Nothing, "Remove all variables in the workspace.", {}},
        {"rm.field", Kind::Lines, "Remove list's fields.",
         {Req("list", kList), Rep("field", kName)}},
        {"list", Kind::List, "Crete a list (zarn object)",
         {Rep("DEFINE", kNumber | kString | kBoolean | kAnyMatrix | kMixed)}},
        {"matrix.col", Kind::Matrix, "Generates a matrix from a vector.",
         {Rep("DEFINE", kAnyMatrix)}},
        {"matrix.row", Kind::Matrix, "Create a matrix by rows.",
         {Rep("DEFINE", kAnyMatrix)}},
        {"matrix", Kind::Matrix, "Generates a matrix from a vector",
         {Req("v", kNumber | kString | kAnyMatrix), Req("nr", kNumber), Req("nc", kNumber),
          Def("byrow", kBoolean, "FALSE")}},
        {"pattern", Kind::Matrix, "Fill and produce patterns in a given matrix",
         {Req("m", kAnyMatrix), Req("val", kNumber | kString), Def("method", kString, "rand"),
          Def("par", kNumber | kNumMatrix | kScalar, 1), Def("over", kBoolean, "TRUE")}},
        {"mat2xyz", Kind::Matrix,
         "Lists the cells of a matrix that differ from a default value as (row, column, "
         "value) rows.",
         {Req("m", kNumMatrix), Def("defval", kNumber, 0)}},
        {"xyz2mat", Kind::Matrix, "Builds a matrix from (row, column, value) rows.",
         {Req("rcv", kNumMatrix), Def("over", kBoolean, "FALSE"), Def("defval", kNumber, 0)}},
        {"image", Kind::Nothing, "Create a coloured grid to visualise matrices",
         image},
        {"pattern.edit", Kind::Nothing, "Shows a matrix as a coloured grid with the pattern editor.",
         image},
        {"plot.y", Kind::Nothing, "Plots each column of a matrix against its row position.",
         {Req("m", kNumMatrix)}},
        {"plot", Kind::Nothing, "Plots the series of y against x.",
         {Req("x", kNumMatrix), Null("y", kNumMatrix), Def("type", kString, "l")}},
        {"set.seed", Kind::Nothing, "Inicialize number generator's seed.",
         {Null("seed", kNumber)}},
        {"library", Kind::Name, "Load a model",
         {Def("name", kName, "")}},
        {"source", Kind::Nothing, "source causes zarn to accept its input from the named file.",
         {Req("file", kString), Def("ntimes", kNumber, 1), Def("echo", kBoolean, "FALSE"),
          Def("ask", kBoolean, "FALSE"), Def("stop", kBoolean, "TRUE")}},
        {"getwd", Kind::MatrixString, "Get working directory.", {}},
        {"tick", Kind::Matrix,
         "Retrieves the number of milliseconds that have elapsed since Windows was "
         "started.", {}},
        {"beep", Kind::Nothing, "Sound a beep.",
         {Def("n", kNumber, 0)}},
        {"setwd", Kind::Nothing, "Set working directory.",
         {Req("dir", kString)}},
        {"str", Kind::Lines, "Show one lists with reduced format.",
         {Req("l", kNumMatrix | kList)}},
        {"topo", Kind::Matrix, "Topographic Interpolation (Method of Cressman).",
         {Req("altmatrix", kNumMatrix), Req("nr", kNumber), Req("nc", kNumber)}},
        {"write", Kind::Nothing, "Writes a matrix from a ASCII file.",
         {Req("matrix", kAnyMatrix), Req("file", kString), Def("sep", kString, " "),
          Def("dec", kNumber, 3), Def("header", kBoolean, "FALSE")}},
        {"read", Kind::Matrix, "Read a matrix from an ASCII file.",
         {Req("file", kString), Def("header", kBoolean, "FALSE"), Def("sep", kString, ""),
          Def("dec", kString, "."), Def("thousand", kString, ""), Def("skip", kNumber, 0),
          Def("comment", kString, "#"), Def("skipblank", kBoolean, "TRUE")}},
        {"round", Kind::Matrix, "Round the values.",
         {Req("x", kNumber | kNumMatrix | kScalar), Def("d", kNumber, 0)}},
        {"abs", Kind::Matrix, "Valor absoluto los valores de una matriz.",
         {Req("x", kNumber | kNumMatrix | kScalar)}},
        {"replace", Kind::Matrix, "Replace values of a matrix.",
         {Req("m", kNumber | kNumMatrix | kScalar), Req("in", kNumber | kNumMatrix | kScalar),
          Req("out", kNumber | kNumMatrix | kScalar), Null("else", kNumber)}},
        {"frags", Kind::List, "Compute indices to quantify landscape patterns.",
         {Req("m", kNumMatrix), Req("cellsize", kNumber),
          Def("type", kString | kStringMatrix | kScalar, "c(\"land\", \"class\")"),
          Def("backgr", kNumber, 999), Def("neighb", kString, "8"), Def("edgedist", kNumber, 0),
          Null("weight", kNumMatrix), Def("bweight", kNumber, 0), Def("proxdist", kNumber, -1)}},
        {"autocor.jc", Kind::Matrix,
         "Compute global join-count statistics (BB and BW tests) for categorical data in "
         "regular matrices (gridded landscapes).",
         {Req("m", kNumMatrix), Def("neighb", kString, "8"), Def("nsim", kNumber, 0),
          Def("showall", kBoolean, "FALSE")}},
        {"autocor.mg", Kind::List,
         "Compute global Moran's I, Geary's C indices (for quantitiative data) for regular"
         " matrices assuming that cells are adjacents.",
         {Req("m", kNumMatrix), Def("neighb", kString, "8"), Def("nsim", kNumber, 0),
          Def("showall", kBoolean, "FALSE")}},
        {"autocor.mgxyz", Kind::List,
         "Compute global Moran's I, Geary's C indices based on the Euclidean distance, "
         "from xyz coordinates data (irregularly distributed data).",
         {Req("m", kNumMatrix), Null("lag", kNumMatrix), Def("cumulative", kBoolean, "FALSE"),
          Def("nsim", kNumber, 0), Def("showall", kBoolean, "FALSE")}},
        {"exec", Kind::Nothing, "Executes an external program.",
         {Req("prog", kString), Def("params", kString, ""), Def("wait", kBoolean, "FALSE")}},
        {"exp", Kind::Matrix, "Returns the exponential of n.",
         {Req("d", kNumber | kNumMatrix | kScalar)}},
        {"log", Kind::Matrix, "Calculates logarith of base 10.",
         {Req("d", kNumber | kNumMatrix | kScalar), Def("base", kNumber, std::numbers::e)}},
        {"sqrt", Kind::Matrix, "Returns the square root of n.",
         {Req("d", kNumber | kNumMatrix | kScalar)}},
        {"subset", Kind::Matrix, "Selects rows and columns of a matrix by index.",
         {Req("m", kNumMatrix), Null("rows", kNumMatrix | kScalar),
          Null("cols", kNumMatrix | kScalar)}},
        {"language", Kind::Nothing, "Select language (\"en\"-english, \"es\"-spanish).",
         {Req("lang", kString)}},
        {"language.load", Kind::Nothing, "Load a language from a file.",
         {Req("fileread", kString)}},
        {"language.get", Kind::Nothing, "Save the chains from characters of the present language in a file.",
         {Req("fileget", kString)}},
        {"langmodel", Kind::Nothing, "Select the language (\"es\"-spanish, \"en\"-english)",
         {Req("lang", kString)}},
        {"langmodel.get", Kind::Nothing,
         "Save the chains from characters of the present language of the model in a file.",
         {Req("fileget", kString)}},
    };
}

int NotImplemented(Context&, Slots&, std::unique_ptr<TObject>&, Kind&) { return kMsgNotImplemented; }

}  // namespace

void RegisterBuiltins(Context& ctx) {
    HandlerMap handlers;
    AddCoreHandlers(handlers);
    AddStatsHandlers(handlers);
    AddRandomHandlers(handlers);
    AddSystemHandlers(handlers);
    AddLanguageHandlers(handlers);
    AddAnalysisHandlers(handlers);
    AddWindowHandlers(handlers);
    AddLibraryHandlers(handlers);

    TTablaFunciones& table = *ctx.functions;
    for (const FunctionRow& f : InternalFunctions()) {
        auto h = handlers.find(std::string(f.name));
        Handler handler = h != handlers.end() ? h->second : Handler(NotImplemented);
        table.Register(f.name, f.resultKind, std::move(handler), f.description, true);
        for (const ParamRow& p : f.params)
            table.AddParam(f.name, p.name, p.mask, p.hasDefault, p.number, p.text, p.repeating);
    }
    if (ctx.catalogue) table.TranslateDescriptions(*ctx.catalogue);
}

}  // namespace zarn
