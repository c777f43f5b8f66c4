#pragma once
// Candidates set aside by hand: a design that lost under the browser build's
// slightly different physics is never kept again, while the files still
// depend only on the seed and this list.
//
// One candidate a line: its kind (b basic, c challenge), level number and
// attempt, as the --report lines give them ("b 120 4"). "#" starts a comment.
#include <set>
#include <string>
#include <tuple>

namespace levelgen {

class ExcludeList {
 public:
  /// Parses the text; false (and a message naming the line) on a bad line.
  bool Parse(const std::string& text, std::string& error);
  /// Reads and parses a file.
  bool Load(const std::string& path, std::string& error);
  bool Has(bool challenge, int number, int attempt) const { return set_.count({challenge, number, attempt}) > 0; }
  std::size_t size() const { return set_.size(); }

 private:
  std::set<std::tuple<bool, int, int>> set_;
};

}  // namespace levelgen
