// plugin_services.h: the host services as a plug-in keeps and calls them, and
// the plug-in's two message parameters. Every value a plug-in hands to the host
// is made here, by the host's own code, so that the host can release it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "plugin/contract.h"
#include "values/list.h"
#include "values/matrix.h"

namespace zarn::plugin {

// Keeps a copy of the table handed to RegFunciones.
void KeepServices(const HostServiceTable& services);
// The kept table; every entry is null before registration.
const HostServiceTable& Host();

// Values made by the host. A plug-in may release them itself (the host's
// code runs for that) as long as it is loaded.
std::unique_ptr<List> NewList();
std::unique_ptr<Matrix> NewMatrix(int32_t rows, int32_t cols);
std::unique_ptr<StringMatrix> NewStringMatrix(int32_t rows, int32_t cols);
void ListAdd(List& list, std::string_view name, std::unique_ptr<MatrixBase> value);

// The first and second "%s" of the plug-in's messages, each up to 128 characters.
void SetParams(std::string_view first, std::string_view second = {});
const std::string& FirstParam();
const std::string& SecondParam();

// The host's random state, borrowed for one model function: read on
// construction, handed back on destruction, so host and plug-in draw one sequence.
class SharedSeed {
public:
    SharedSeed();
    ~SharedSeed();
    SharedSeed(const SharedSeed&) = delete;
    SharedSeed& operator=(const SharedSeed&) = delete;
    uint32_t& seed() { return seed_; }

private:
    uint32_t seed_;
};

}  // namespace zarn::plugin
