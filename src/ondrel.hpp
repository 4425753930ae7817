#pragma once

// The one public header of Ondrel: #include <ondrel.hpp>

#include "core/bounding_box.hpp"
#include "core/bounds.hpp"
#include "core/colorable.hpp"
#include "core/drawable.hpp"
#include "core/numeric.hpp"
#include "layout/config.hpp"
#include "layout/padding.hpp"
#include "layout/ticks.hpp"
#include "layout/x_axis.hpp"
#include "layout/y_axis.hpp"
#include "style/dash.hpp"
#include "style/font.hpp"
#include "style/labels.hpp"
#include "style/path.hpp"
#include "style/rgba.hpp"
#include "values/timestamped_value.hpp"
#include "values/values.hpp"
#include "projection/point.hpp"
