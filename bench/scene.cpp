#include "scene.hpp"

#include <glib.h>

#include <algorithm>
#include <cmath>

namespace Bench {

namespace {

// Room left at each side of the drawing area, so that the clock can move the points by a
// little before they are stamped again.
constexpr double kMargin = 12;

const Gdk::RGBA& serie_color(int index) {
  static const Gdk::RGBA colors[] = {Ondrel::rgba(0.90, 0.30, 0.20, 1), Ondrel::rgba(0.20, 0.60, 0.90, 1),
                                     Ondrel::rgba(0.30, 0.80, 0.30, 1), Ondrel::rgba(0.90, 0.80, 0.20, 1)};
  return colors[index % 4];
}

Glib::RefPtr<Ondrel::SerieRenderer> make_renderer(Kind kind, const Glib::RefPtr<Ondrel::Values>& values) {
  switch (kind) {
    case Kind::LINE:
      return Ondrel::Line::create(values);
    case Kind::LINE_AREA:
      return Ondrel::LineArea::create(values);
    case Kind::SMOOTH_LINE:
      return Ondrel::SmoothLine::create(values);
    case Kind::SMOOTH_LINE_AREA:
      return Ondrel::SmoothLineArea::create(values);
    case Kind::BAR:
      return Ondrel::Bar::create(values);
  }
  return {};
}

// The band of a serie's smoothed area: the upper part of its wave, which the curve enters
// and leaves six times across the drawing area.
std::shared_ptr<Ondrel::Region> make_band(int serie) {
  const double centre = 20 + 15 * serie;
  return Ondrel::Region::between(centre + 4, centre + 12)
      ->with_line_color(Ondrel::rgba(1, 0.2, 0.2, 1))
      ->with_area_color(Ondrel::rgba(1, 0.2, 0.2, 0.3));
}

// A slow wave with a faster ripple, as a smoothed sensor gives: three periods across the
// visible values, each serie in its own band of the value range. Noise as dense as the
// points would mostly measure Cairo's rasteriser on overlapping edges.
std::vector<double> make_samples(int serie, std::size_t count, std::size_t visible) {
  std::vector<double> samples(count);
  for (std::size_t i = 0; i < count; ++i) {
    const double phase = 6 * M_PI * static_cast<double>(i) / static_cast<double>(visible);
    samples[i] = 20 + 15 * serie + 12 * std::sin(phase + serie) + 3 * std::sin(7.3 * phase);
  }
  return samples;
}

}  // namespace

std::string kind_name(Kind kind) {
  switch (kind) {
    case Kind::LINE:
      return "Line";
    case Kind::LINE_AREA:
      return "LineArea";
    case Kind::SMOOTH_LINE:
      return "SmoothLine";
    case Kind::SMOOTH_LINE_AREA:
      return "SmoothLineArea";
    case Kind::BAR:
      return "Bar";
  }
  return "?";
}

Scene::Scene(Kind kind, std::size_t values_per_serie, double visible_share)
    : kind_(kind), size_(values_per_serie), visible_share_(visible_share), config_(Ondrel::Config::create()) {
  config_->set_width(kWidth);
  config_->set_height(kHeight);
  chart_ = std::make_unique<Ondrel::Chart>(config_);
  surface_ = Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, kWidth, kHeight);
  ctx_ = Cairo::Context::create(surface_);
  const std::size_t visible = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(size_ * visible_share_)));
  for (int s = 0; s < kSeries; ++s) {
    const Glib::RefPtr<Ondrel::Values> values = Ondrel::Values::create(static_cast<int>(size_));
    const Glib::RefPtr<Ondrel::Serie> serie = Ondrel::Serie::create("serie " + std::to_string(s), make_renderer(kind, values));
    serie->set_main_color(serie_color(s));
    if (kind == Kind::SMOOTH_LINE_AREA) {
      Glib::RefPtr<Ondrel::SmoothLine>::cast_dynamic(serie->get_renderer())->set_region(make_band(s));
    }
    chart_->add_serie(serie);
    series_.push_back(serie);
    samples_.push_back(make_samples(s, size_, visible));
    for (const double sample : samples_.back()) config_->y_axis->update_bounds(sample);
  }
  // The first frame measures the labels and the legend, which the second one makes room for.
  chart_->render(ctx_);
  chart_->render(ctx_);
  stamp();
}

void Scene::stamp() {
  const Ondrel::Boundaries area = config_->boundaries();
  const double rx = config_->x_axis->get_ratio();
  const std::size_t visible = std::max<std::size_t>(2, static_cast<std::size_t>(std::lround(size_ * visible_share_)));
  const double newest = static_cast<double>(g_get_real_time() / 1000) - kMargin / rx * 1000;
  const double step = (area.width - 2 * kMargin) / rx * 1000 / static_cast<double>(visible - 1);
  for (int s = 0; s < kSeries; ++s) {
    const Glib::RefPtr<Ondrel::Values> values = series_[s]->get_values();
    values->clear();
    for (std::size_t i = 0; i < size_; ++i) {
      values->add({newest - static_cast<double>(size_ - 1 - i) * step, samples_[s][i]});
    }
  }
  stamped_at_us_ = g_get_real_time();
  project();
}

void Scene::project() {
  shapes_.clear();
  for (const Glib::RefPtr<Ondrel::Serie>& serie : series_) {
    const Glib::RefPtr<Ondrel::Points> points = Ondrel::Points::create(serie->get_values(), config_);
    Shape shape;
    shape.points.assign(points->begin(), points->end());
    shape.color = serie->get_main_color();
    shape.line_width = serie->get_line()->get_width();
    if (kind_ == Kind::LINE_AREA) {
      shape.area_alpha = Glib::RefPtr<Ondrel::LineArea>::cast_dynamic(serie->get_renderer())->get_area_alpha();
    }
    if (kind_ == Kind::SMOOTH_LINE_AREA) {
      // The passages are what the renderer finds for these very points.
      const auto renderer = Glib::RefPtr<Ondrel::SmoothLineArea>::cast_dynamic(serie->get_renderer());
      shape.area_alpha = renderer->get_area_alpha();
      shape.band_line_color = renderer->get_region()->get_line_color();
      shape.band_area_color = renderer->get_region()->get_area_color();
      const auto scratch = Cairo::Context::create(Cairo::ImageSurface::create(Cairo::FORMAT_ARGB32, 1, 1));
      renderer->draw_smooth_line(points, scratch, config_);
      for (const Glib::RefPtr<Ondrel::Intersection>& passage : *renderer->intersections.operator->()) {
        shape.passages.emplace_back(passage->get_start_x(), passage->get_end_x() - passage->get_start_x());
      }
    }
    shapes_.push_back(std::move(shape));
  }
}

void Scene::keep_in_place(benchmark::State& state) {
  const double rx = config_->x_axis->get_ratio();
  if (static_cast<double>(g_get_real_time() - stamped_at_us_) < 0.8 * kMargin / rx * 1e6) return;
  state.PauseTiming();
  stamp();
  state.ResumeTiming();
}

void Scene::render_chart() { chart_->render(ctx_); }

void Scene::render_baseline() {
  cairo_t* cr = ctx_->cobj();
  const Ondrel::Boundaries area = config_->boundaries();
  cairo_save(cr);
  cairo_rectangle(cr, area.x.min, area.y.min, area.width, area.height);
  cairo_clip(cr);
  for (const Shape& shape : shapes_) {
    cairo_set_source_rgba(cr, shape.color.get_red(), shape.color.get_green(), shape.color.get_blue(),
                          shape.color.get_alpha());
    cairo_set_line_width(cr, shape.line_width);
    switch (kind_) {
      case Kind::LINE:
        draw_bare_line(cr, shape);
        cairo_stroke(cr);
        break;
      case Kind::LINE_AREA:
        draw_bare_line(cr, shape);
        cairo_stroke_preserve(cr);
        draw_bare_area(cr, shape);
        cairo_fill(cr);
        break;
      case Kind::SMOOTH_LINE:
        draw_bare_curve(cr, shape);
        cairo_stroke(cr);
        break;
      case Kind::SMOOTH_LINE_AREA:
        draw_bare_banded_area(cr, shape);
        break;
      case Kind::BAR:
        draw_bare_bars(cr, shape);
        cairo_fill(cr);
        break;
    }
  }
  cairo_restore(cr);
}

void Scene::draw_bare_line(cairo_t* cr, const Shape& shape) const {
  const std::vector<Ondrel::Point>& p = shape.points;
  cairo_move_to(cr, p[0].x, p[0].y);
  for (std::size_t i = 1; i < p.size(); ++i) cairo_line_to(cr, p[i].x, p[i].y);
}

void Scene::draw_bare_area(cairo_t* cr, const Shape& shape) const {
  const double bottom = config_->boundaries().y.max;
  cairo_line_to(cr, shape.points.back().x, bottom);
  cairo_line_to(cr, shape.points.front().x, bottom);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, shape.color.get_red(), shape.color.get_green(), shape.color.get_blue(), shape.area_alpha);
}

void Scene::draw_bare_bars(cairo_t* cr, const Shape& shape) const {
  const std::vector<Ondrel::Point>& p = shape.points;
  const double bottom = config_->boundaries().y.max;
  for (std::size_t i = 0; i + 1 < p.size(); ++i) {
    cairo_rectangle(cr, p[i + 1].x, p[i + 1].y, (p[i].x - p[i + 1].x) / 1.2, bottom - p[i + 1].y);
  }
}

void Scene::draw_bare_curve(cairo_t* cr, const Shape& shape) const {
  const std::vector<Ondrel::Point>& p = shape.points;
  cairo_move_to(cr, p[0].x, p[0].y);
  for (std::size_t i = 0; i < p.size(); ++i) {
    const Ondrel::Point& target = p[i + 1 < p.size() ? i + 1 : i];
    const double d = (target.x - p[i].x) / 2;
    cairo_curve_to(cr, p[i].x + d, p[i].y, target.x - d, target.y, target.x, target.y);
  }
}

// The curve and its fill recoloured inside the band in a group, the band's area colour
// under the curve, then the group over it.
void Scene::draw_bare_banded_area(cairo_t* cr, const Shape& shape) const {
  cairo_push_group(cr);
  draw_bare_curve(cr, shape);
  cairo_path_t* curve = cairo_copy_path(cr);
  cairo_stroke_preserve(cr);
  draw_bare_area(cr, shape);
  cairo_fill(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
  add_bare_passages(cr, shape);
  cairo_set_source_rgba(cr, shape.band_line_color.get_red(), shape.band_line_color.get_green(),
                        shape.band_line_color.get_blue(), shape.band_line_color.get_alpha());
  cairo_fill(cr);
  cairo_pop_group_to_source(cr);
  cairo_save(cr);
  cairo_append_path(cr, curve);
  draw_bare_area(cr, shape);
  cairo_clip(cr);
  cairo_set_source_rgba(cr, shape.band_area_color.get_red(), shape.band_area_color.get_green(),
                        shape.band_area_color.get_blue(), shape.band_area_color.get_alpha());
  add_bare_passages(cr, shape);
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_paint(cr);
  cairo_path_destroy(curve);
}

void Scene::add_bare_passages(cairo_t* cr, const Shape& shape) const {
  const Ondrel::Boundaries area = config_->boundaries();
  for (const auto& [x, width] : shape.passages) cairo_rectangle(cr, x, area.y.min, width, area.height);
}

std::size_t Scene::drawn_points() const { return kSeries * size_; }

}  // namespace Bench
