#pragma once

#include <gdkmm/rgba.h>

namespace Ondrel::detail {

/// The WCAG relative luminance of `color`'s red, green and blue (alpha ignored), 0 to 1.
double relative_luminance(const Gdk::RGBA& color);

/// The WCAG contrast ratio of two opaque colours, from 1 (equal) to 21 (black on white).
double contrast_ratio(const Gdk::RGBA& a, const Gdk::RGBA& b);

/// `text` itself when it reaches `minimum` contrast against `background`; otherwise
/// `text` mixed towards black or white, whichever reaches it, just far enough (pure black
/// or white when neither quite does). Alpha is kept.
Gdk::RGBA readable_on(const Gdk::RGBA& text, const Gdk::RGBA& background, double minimum);

}  // namespace Ondrel::detail
