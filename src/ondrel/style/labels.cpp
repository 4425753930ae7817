/*
 * Holds the labels' shared font; setting null leaves the current one.
 */
#include <ondrel/style/labels.hpp>

namespace Ondrel {

void Labels::set_font(const std::shared_ptr<Font>& font) {
  g_return_if_fail(font);
  font_ = font;
}

}  // namespace Ondrel
