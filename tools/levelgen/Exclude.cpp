/*
 * Reads the list of set-aside candidates into a set, one per line. Load only fetches the file's
 * text and puts the path before any message from Parse, which does all the checking and stops at
 * the first bad line.
 */
#include "Exclude.h"

#include <fstream>
#include <sstream>

namespace levelgen {

// Entries are added as they are read, so those before a bad line remain in the set when this
// returns false.
bool ExcludeList::Parse(const std::string& text, std::string& error) {
  std::istringstream in(text);
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string kind;
    if (!(words >> kind)) continue;  // blank or comment
    long number = -1, attempt = -1;
    std::string extra;
    const bool read = static_cast<bool>(words >> number >> attempt);
    // Basic levels count from 1 and challenges from 0. The upper limits keep both values within
    // int for the casts below.
    if ((kind != "b" && kind != "c") || !read || (words >> extra) || number < (kind == "b" ? 1 : 0) || attempt < 0 ||
        number > 1000000 || attempt > 1000000) {
      error = "line " + std::to_string(n) + ": expected \"b|c LEVEL ATTEMPT\", got \"" + line + "\"";
      return false;
    }
    set_.insert({kind == "c", static_cast<int>(number), static_cast<int>(attempt)});
  }
  return true;
}

bool ExcludeList::Load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (!Parse(text.str(), error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace levelgen
