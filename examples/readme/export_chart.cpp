/*
 * Writes one chart as PNG, SVG and PDF into the temporary folder without opening a window.
 */
#include <gtkmm.h>
#include <ondrel.hpp>

#include <iostream>

int main(int argc, char* argv[]) {
  // Creating the application initialises GTK, which the chart widget needs; it is never run.
  auto app = Gtk::Application::create(argc, argv, "org.example.Report");
  Ondrel::Chart chart(Ondrel::Config::create());
  auto load = Ondrel::Serie::create("load", Ondrel::Line::create(Ondrel::Values::create(60)));
  load->set_main_color(Ondrel::palette_color(0));
  chart.add_serie(load);
  // Seven values 1000 ms apart span six seconds.
  chart.add_unaware_timestamp_collection(load, {12, 30, 45, 38, 52, 61, 47}, 1000);
  for (const char* name : {"load.png", "load.svg", "load.pdf"}) {
    const std::string file = Glib::build_filename(Glib::get_tmp_dir(), name);
    chart.export_to(file, 640, 360);  // never shown: drawn for the file alone
    std::cout << "wrote " << file << "\n";
  }
}
