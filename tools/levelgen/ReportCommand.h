#pragma once
// levelgen report: reads the level files, plays them on worker processes and
// writes the set's figures into a page's generated section, with a chart.
#include <string>

namespace levelgen {

struct ReportOptions {
  std::string assets;  // the level files (and the audio the game loads)
  int jobs = 8;
  std::string doc;     // the page holding the generated section
  std::string chart;   // the chart PNG, linked from the page by its path relative to it
};

/// 0 when the page and chart were written; 1 when a file could not be read,
/// parsed or played, or the page's markers are out of order.
int RunReport(const ReportOptions& options);

}  // namespace levelgen
