// no_catalogues.cpp: the tests of models/common carry no built-in catalogues;
// the text layer asks for them by name and finds none.
#include <string_view>

namespace zarn::embedded {
std::string_view find(std::string_view) { return {}; }
}  // namespace zarn::embedded
