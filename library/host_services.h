// host_services.h: the service table the host hands to a model plug-in, and
// the bookkeeping the loader needs to release the plug-in cleanly.
#pragma once

#include <exception>
#include <new>
#include <string>
#include <vector>

#include "plugin/contract.h"
#include "values/fault.h"

namespace zarn {

struct Context;

// The seventeen services; they act on the context bound last (none: the
// services that need one do nothing and return empty results).
const HostServiceTable& HostServices();
void BindServiceContext(Context* ctx);
Context* ServiceContext();

// Names the plug-in registered through the services and has not removed.
std::vector<std::string>& ModelFunctionNames();

// Runs a plug-in call; anything thrown across it becomes a Fault, a fault
// of the statement (a plug-in's own exception types are not the host's).
template <class Fn>
auto GuardedCall(Fn fn) -> decltype(fn()) {
    try {
        return fn();
    } catch (const Fault&) {
        throw;
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& e) {
        throw Fault(e.what());
    } catch (...) {
        throw Fault("Unexpected fault in the model");
    }
}

}  // namespace zarn
