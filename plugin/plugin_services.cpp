// plugin_services.cpp: the plug-in's copy of the host service table and its
// message parameters.
#include "plugin/plugin_services.h"

#include "values/fault.h"

namespace zarn::plugin {

namespace {

HostServiceTable services{};
std::string firstParam, secondParam;

// A service used before registration is a fault of the plug-in, not a crash.
template <class Fn>
Fn Need(Fn fn) {
    if (!fn) throw Fault("Host service used before registration");
    return fn;
}

}  // namespace

void KeepServices(const HostServiceTable& table) { services = table; }

const HostServiceTable& Host() { return services; }

std::unique_ptr<List> NewList() { return std::unique_ptr<List>(Need(services.NewList)()); }

std::unique_ptr<Matrix> NewMatrix(int32_t rows, int32_t cols) {
    return std::unique_ptr<Matrix>(Need(services.NewMatrix)(rows, cols));
}

std::unique_ptr<StringMatrix> NewStringMatrix(int32_t rows, int32_t cols) {
    return std::unique_ptr<StringMatrix>(Need(services.NewStringMatrix)(rows, cols));
}

void ListAdd(List& list, std::string_view name, std::unique_ptr<MatrixBase> value) {
    const std::string cut(name.substr(0, ShortName::kMax));
    Need(services.ListAdd)(&list, cut.c_str(), value.release());
}

void SetParams(std::string_view first, std::string_view second) {
    firstParam = first.substr(0, ArgumentText::kMax);
    secondParam = second.substr(0, ArgumentText::kMax);
}

const std::string& FirstParam() { return firstParam; }
const std::string& SecondParam() { return secondParam; }

SharedSeed::SharedSeed() : seed_(Need(services.GetRandSeed)()) {}

SharedSeed::~SharedSeed() {
    if (services.SetRandSeed) services.SetRandSeed(seed_);
}

}  // namespace zarn::plugin
