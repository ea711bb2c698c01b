// window_texts.h: the captions and hints of the grid window (catalogue
// section `FormSKelvDisplay`) and the plot window (`FormSKelvPlot`), English
// until a language loads, kept apart from the windows so that `langmodel.get`
// writes them where no display exists.
#pragma once

#include "common/component_texts.h"

namespace zarn::kelvland {

modelwin::ComponentTexts& GridTexts();
modelwin::ComponentTexts& PlotTexts();

}  // namespace zarn::kelvland
